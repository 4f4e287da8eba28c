#pragma once
// Small hand-written models: an IFC4 one in millimetres and an IFC2x3 one in feet.

namespace ifctest {

inline const char* const kIfc4Millimetres = R"(ISO-10303-21;
HEADER;
FILE_DESCRIPTION(('ViewDefinition [CoordinationView]','Option [it''s]'),'2;1');
FILE_NAME('h\X2\00E4\X0\user.ifc','2026-01-02T03:04:05',('a'),('b'),'pre','Hand Writer 1.0','');
FILE_SCHEMA(('IFC4'));
ENDSEC;
DATA;
/* units and project */
#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);
#2=IFCUNITASSIGNMENT((#1));
#3=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,(#20),#2);
#4=IFCBUILDINGSTOREY('1YvctVUKr0kugbFTf53O9L',$,'\X2\0031968E\X0\'
 ,$,$,$,$,$,.ELEMENT.,3000.);
#5=IFCWALL('2YvctVUKr0kugbFTf53O9L',$,'W;1',$,$,$,#13,$,$);
#6=IFCRELCONTAINEDINSPATIALSTRUCTURE('3YvctVUKr0kugbFTf53O9L',$,$,$,(#5),#4);
#7=IFCOPENINGELEMENT('4YvctVUKr0kugbFTf53O9L',$,$,$,$,$,$,$,$);
#8=IFCRELVOIDSELEMENT('5YvctVUKr0kugbFTf53O9L',$,$,$,#5,#7);
#10=IFCCARTESIANPOINT((0.,0.,0.));
#11=IFCAXIS2PLACEMENT3D(#10,$,$);
#12=IFCSHAPEREPRESENTATION(#20,$,'SweptSolid',());
#13=IFCPRODUCTDEFINITIONSHAPE($,$,(#12,#14));
#14=IFCSHAPEREPRESENTATION(#20,'Axis','Curve2D',());
#20=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#11,$);
ENDSEC;
END-ISO-10303-21;
)";

inline const char* const kIfc2x3Feet = "ISO-10303-21;\r"
    "HEADER;\r"
    "FILE_DESCRIPTION((''),'2;1');\r"
    "FILE_NAME('feet.ifc','2026-01-02',(''),(''),'','Old Writer','');\r"
    "FILE_SCHEMA(('IFC2X3'));\r"
    "ENDSEC;\r"
    "DATA;\r"
    "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\r"
    "#2=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);\r"
    "#3=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.3048),#1);\r"
    "#4=IFCCONVERSIONBASEDUNIT(#2,.LENGTHUNIT.,'FOOT',#3);\r"
    "#5=IFCUNITASSIGNMENT((#4));\r"
    "#6=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,$,#5);\r"
    "#7=IFCMATERIAL('Brick');\r"
    "#8=IFCTHERMALMATERIALPROPERTIES(#7,840.,$,$,0.8);\r"
    "#9=IFCGENERALMATERIALPROPERTIES(#7,$,$,1800.);\r"
    "#10=IFCHYGROSCOPICMATERIALPROPERTIES(#7,10.,5.,$,$,$);\r"
    "#11=IFCANNOTATIONTEXTOCCURRENCE($,(),$);\r"
    "#12=IFCWALLSTANDARDCASE('1YvctVUKr0kugbFTf53O9L',$,'W',$,$,$,$,$);\r"
    "ENDSEC;\r"
    "END-ISO-10303-21;\r";

}  // namespace ifctest
