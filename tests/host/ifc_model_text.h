/*
 * Builds the text of an IFC4 STEP file from plain structs of storeys, boxes and zones. Entities
 * are appended one at a time to a shared stream, and each append returns the entity's number,
 * which later entities cite as "#n". An entity is therefore written after everything it refers to,
 * and relations come after both their ends. Geometry is in metres and in absolute coordinates,
 * with the storey's elevation added to each box's height.
 */
#pragma once
// Small IFC4 models written for the import's tests: a project, one building, storeys with
// rectangular spaces and elements (extruded boxes, placed absolutely), zones grouping spaces.

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ifcmodeltext {

struct Room {
  double x, y, dx, dy, height;
  // The "Reference" of its common property set, written as this value type ("" for none).
  std::string reference = "";
  // How far above its storey's elevation it starts.
  double z = 0.0;
};
// A building element over a rectangle like a room's, contained in its storey (or only aggregated
// under the roof element `partOf` of the same storey, or both).
struct Element {
  // Must be an entity whose attributes end with tag and predefined type, as IFCSLAB's do, since
  // one argument pattern serves them all.
  std::string entity;      // "IFCSLAB", "IFCROOF", ...
  std::string predefined;  // "ROOF", "LANDING", ...; "" for none
  Room box;
  bool shape = true;       // false: no representation
  int partOf = -1;         // index of an element of the storey it is a part of
  bool contained = true;
};
struct Storey {
  // Pasted between quotes as it stands, so it must not hold an apostrophe.
  std::string name;
  double elevation;
  std::vector<Room> rooms;
  std::vector<Element> elements = {};
};

class ModelText {
public:
  // A zone lists indices into the rooms of all storeys counted together from 0. With two rooms in
  // the first storey, index 2 is the first room of the second. Each index must be below the total
  // number of rooms.
  std::string text(const std::vector<Storey>& storeys, const std::vector<std::vector<int>>& zones = {}) {
    out_.str("");
    next_ = 0;
    // These seven entities must stay first and in this order, because later lines cite #1 to #7
    // literally.
    line("IFCCARTESIANPOINT((0.,0.,0.))");  // #1
    line("IFCDIRECTION((0.,0.,1.))");       // #2
    line("IFCDIRECTION((1.,0.,0.))");       // #3
    line("IFCAXIS2PLACEMENT3D(#1,#2,#3)");  // #4
    line("IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$)");  // #5
    line("IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)");                         // #6
    line("IFCUNITASSIGNMENT((#6))");                                     // #7
    const int project = line("IFCPROJECT(" + guid() + ",$,'P',$,$,$,$,(#5),#7)");
    const int building = line("IFCBUILDING(" + guid() + ",$,'B',$,$,$,$,$,.ELEMENT.,$,$,$)");
    line("IFCRELAGGREGATES(" + guid() + ",$,$,$,#" + std::to_string(project) + ",(#" + std::to_string(building) + "))");
    std::vector<int> spaces;
    std::string storeyIds;
    for (const Storey& s : storeys) {
      const int storey = line("IFCBUILDINGSTOREY(" + guid() + ",$,'" + s.name + "',$,$,$,$,$,.ELEMENT.," +
                              number(s.elevation) + ")");
      storeyIds += (storeyIds.empty() ? "#" : ",#") + std::to_string(storey);
      std::string members;
      for (const Room& r : s.rooms) {
        const int space = spaceLine(r, s.elevation);
        spaces.push_back(space);
        members += (members.empty() ? "#" : ",#") + std::to_string(space);
      }
      // A storey without rooms gets no relation, as its list of members would be empty.
      if (!members.empty())
        line("IFCRELAGGREGATES(" + guid() + ",$,$,$,#" + std::to_string(storey) + ",(" + members + "))");
      std::vector<int> elements;
      std::string contained;
      for (const Element& e : s.elements) {
        elements.push_back(elementLine(e, s.elevation));
        if (e.contained) contained += (contained.empty() ? "#" : ",#") + std::to_string(elements.back());
      }
      // A second pass, because partOf may point to an element later in the list, whose number is
      // known only once all the storey's elements are written.
      for (std::size_t i = 0; i < s.elements.size(); ++i)
        if (s.elements[i].partOf >= 0)
          line("IFCRELAGGREGATES(" + guid() + ",$,$,$,#" + std::to_string(elements[s.elements[i].partOf]) + ",(#" +
               std::to_string(elements[i]) + "))");
      if (!contained.empty())
        line("IFCRELCONTAINEDINSPATIALSTRUCTURE(" + guid() + ",$,$,$,(" + contained + "),#" + std::to_string(storey) + ")");
    }
    line("IFCRELAGGREGATES(" + guid() + ",$,$,$,#" + std::to_string(building) + ",(" + storeyIds + "))");
    int z = 0;
    for (const std::vector<int>& members : zones) {
      const int zone = line("IFCZONE(" + guid() + ",$,'Z" + std::to_string(++z) + "',$,$,$)");
      std::string list;
      for (int m : members) list += (list.empty() ? "#" : ",#") + std::to_string(spaces[static_cast<std::size_t>(m)]);
      line("IFCRELASSIGNSTOGROUP(" + guid() + ",$,'R',$,(" + list + "),$,#" + std::to_string(zone) + ")");
    }
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
           "FILE_NAME('hand.ifc','2026-01-02T03:04:05',('a'),('b'),'pre','Hand Writer','');\n"
           "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n" +
           out_.str() + "ENDSEC;\nEND-ISO-10303-21;\n";
  }

private:
  int line(const std::string& entity) {
    out_ << '#' << ++next_ << '=' << entity << ";\n";
    return next_;
  }
  // Returns the id with its quotes: the counter padded to the 22 characters of an IFC id. With the
  // quotes and the terminator that takes 25 of the 32 bytes.
  std::string guid() {
    char id[32];
    std::snprintf(id, sizeof id, "'%022d'", ++guids_);
    return id;
  }
  // STEP reals need a decimal point, so 3 becomes "3.". The 17 digits let a double be read back
  // exactly, at the price of 0.3 appearing as 0.29999999999999999.
  static std::string number(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    std::string t = s.str();
    if (t.find('.') == std::string::npos && t.find('e') == std::string::npos) t += ".";
    return t;
  }
  // The placement and body of a rectangle: (placement, shape) entity numbers.
  std::pair<int, int> boxLines(const Room& r, double elevation) {
    const int corner =
        line("IFCCARTESIANPOINT((" + number(r.x) + "," + number(r.y) + "," + number(elevation + r.z) + "))");
    const int place = line("IFCAXIS2PLACEMENT3D(#" + std::to_string(corner) + ",#2,#3)");
    const int local = line("IFCLOCALPLACEMENT($,#" + std::to_string(place) + ")");
    // A rectangle profile is centred on its position, so shifting it by half its size puts the
    // box's corner at (x, y). With x 2 and dx 4 the centre is at local 2, and the box runs from 2
    // to 6.
    const int centre = line("IFCCARTESIANPOINT((" + number(r.dx / 2) + "," + number(r.dy / 2) + "))");
    const int position = line("IFCAXIS2PLACEMENT2D(#" + std::to_string(centre) + ",$)");
    const int profile =
        line("IFCRECTANGLEPROFILEDEF(.AREA.,$,#" + std::to_string(position) + "," + number(r.dx) + "," + number(r.dy) + ")");
    const int solid = line("IFCEXTRUDEDAREASOLID(#" + std::to_string(profile) + ",#4,#2," + number(r.height) + ")");
    const int rep = line("IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#" + std::to_string(solid) + "))");
    const int shape = line("IFCPRODUCTDEFINITIONSHAPE($,$,(#" + std::to_string(rep) + "))");
    return {local, shape};
  }
  int elementLine(const Element& e, double elevation) {
    // The geometry is written even when shape is false; the element then has "$" in place of the
    // reference to it.
    const auto [local, shape] = boxLines(e.box, elevation);
    return line(e.entity + "(" + guid() + ",$,'E" + std::to_string(++elements_) + "',$,$,#" + std::to_string(local) + "," +
                (e.shape ? "#" + std::to_string(shape) : std::string("$")) + ",$," +
                (e.predefined.empty() ? std::string("$") : "." + e.predefined + ".") + ")");
  }
  int spaceLine(const Room& r, double elevation) {
    const auto [local, shape] = boxLines(r, elevation);
    // Kept because the property lines below advance the numbering, while callers need the space's
    // own number.
    const int space = line("IFCSPACE(" + guid() + ",$,'S" + std::to_string(++rooms_) + "',$,$,#" +
                           std::to_string(local) + ",#" + std::to_string(shape) + ",$,.ELEMENT.,.INTERNAL.,$)");
    if (!r.reference.empty()) {
      const int value = line("IFCPROPERTYSINGLEVALUE('Reference',$," + r.reference + "('Area'),$)");
      const int set = line("IFCPROPERTYSET(" + guid() + ",$,'Pset_SpaceCommon',$,(#" + std::to_string(value) + "))");
      line("IFCRELDEFINESBYPROPERTIES(" + guid() + ",$,$,$,(#" + std::to_string(space) + "),#" + std::to_string(set) + ")");
    }
    return space;
  }

  std::ostringstream out_;
  int next_ = 0;
  // Unlike next_, this and the two counters below run on through repeated text() calls, so ids and
  // the S and E names do not recur between models from one object.
  int guids_ = 0;
  int rooms_ = 0;
  int elements_ = 0;
};

}  // namespace ifcmodeltext
