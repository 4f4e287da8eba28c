#pragma once
// The coefficient of a glazed opening from its width, its height and the depth of its reveal:
// eleven curves in the height ratio (height over depth), one per width ratio, fitted across by a
// least-squares polynomial in the width ratio.

#include <vector>

// The polynomial's value at x; its degree + 1 coefficients highest power first.
double polynomialValue(const double* coefficients, int degree, double x);
// The degree-4 least-squares polynomial through the points (xs[j], ys[j]) by its normal
// equations; out receives the five coefficients, highest power first. Raises std::runtime_error
// when the vectors differ in length or one is empty.
bool polynomialFit(const std::vector<double>& xs, const std::vector<double>& ys, std::vector<double>& out);
// depthMode 1: half the depth counts, 2: all of it; any other mode, or no depth, gives 1.
double camOpeningCoefficient(double width, double height, int depthMode, double depth);
