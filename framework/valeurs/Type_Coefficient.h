// Coefficients of marks: plain doubles, ordinary when finite; NoteMasquee
// (Type_Note.h) marks a hidden one.
#pragma once

namespace ql {

using TypeCoefficient = double;

}  // namespace ql
