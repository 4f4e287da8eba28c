// The line line: a plain line of the platform (no storey of its own) on an element layer.
#include "line_handlers.h"
#include "od/ents/OdDbLine.h"
#include "utf16_text.h"

namespace vhsample {

// Resolves the layer before creating the line, so an unknown key fails without leaving a stray
// entity in the drawing.
bool handlePlainLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 5, 5, {{"layer", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  const OdGePoint2d a = context.at(args.number(1), args.number(2)), b = context.at(args.number(3), args.number(4));
  // The description gives plan coordinates only, so both ends lie at height 0.
  const OdGePoint3d from(a.x, a.y, 0.0), to(b.x, b.y, 0.0);
  const std::string key = args.has("layer") ? args.text("layer") : "VhWallsLayerName";
  if (!args.ok()) return context.fail(line, args.error());
  // Held in a variable because c_str() points into it during the lookup.
  const std::u16string layerKey = vhhost::toUtf16(key);
  const OdDbObjectId layer = context.layer(layerKey.c_str());
  if (layer.isNull()) return context.fail(line, "the drawing has no layer \"" + key + "\"");
  OdDbLinePtr plain = OdDbLine::createObject();
  plain->setDatabaseDefaults(context.database());
  plain->setStartPoint(from);
  plain->setEndPoint(to);
  plain->setLayer(layer);
  // Appended first, since the name is registered against the id this returns.
  const OdDbObjectId id = context.append(plain.get());
  if (!context.name(args.word(0), id)) return context.fail(line, "the name \"" + args.word(0) + "\" is taken");
  return true;
}

}  // namespace vhsample
