#pragma once
// The two area measures of a face that the whole engine shares: the exact area by surface
// integration, and the area of the face's triangulation, taken where the exact one gives exactly 0.

#include <TopoDS_Shape.hxx>

// Exact area (surface integration) of a face, m²; 0 for a null shape or when Open CASCADE fails
// (reported as "computeAreaOfFace failed!").
double computeAreaOfFace(const TopoDS_Shape& face);

// Area of the face's mesh (linear deflection 6 mm, angular 0.5 rad), in model space, m²; 0 for a
// null shape. A failure is reported as "computeArea failed!" and gives the sum reached so far.
// The caller's face is left without a stored mesh.
double computeMeshAreaOfShape(const TopoDS_Shape& face);
