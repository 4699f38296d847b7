/*
 * Computes eased values with stateless functions: t becomes a fraction of d, the curve shapes it,
 * and the result is scaled by c and shifted by b. In curves shape the fraction directly, Out
 * curves mirror that from the end, and InOut curves join two half-size pieces at t = d / 2. t is
 * not clamped to 0..d, and d must not be 0.
 */
#pragma once

#include <cmath>

namespace OvApplication {

// The easing curves scripts reach as Easing.<Curve><Mode>(t, b, c, d): t the elapsed time,
// b the start value, c the total change, d the duration. Double precision; comparisons with
// 0, 1, 2 and d are exact.
struct OvLuaEasing
{
  // Sets how far the back curves overshoot; the end values do not depend on it, since (cS + 1) -
  // cS is 1.
  static constexpr double cS = 1.70158;

  static double linear(double t, double b, double c, double d) { return c * t / d + b; }
  static double quadIn(double t, double b, double c, double d)
  {
    const double u = t / d;
    return c * u * u + b;
  }
  static double quadOut(double t, double b, double c, double d)
  {
    const double u = t / d;
    return -c * u * (u - 2) + b;
  }
  static double quadInOut(double t, double b, double c, double d)
  {
    const double w = t / (d / 2);
    if (w < 1)
      return (c / 2) * w * w + b;
    // Both pieces give b + c / 2 at w = 1; v restarts from 0 here, while the higher powers count
    // up to 0 with w - 2.
    const double v = w - 1;
    return -(c / 2) * (v * (v - 2) - 1) + b;
  }
  static double cubicIn(double t, double b, double c, double d)
  {
    const double u = t / d;
    return c * u * u * u + b;
  }
  static double cubicOut(double t, double b, double c, double d)
  {
    const double v = t / d - 1;
    return c * (v * v * v + 1) + b;
  }
  static double cubicInOut(double t, double b, double c, double d)
  {
    const double w = t / (d / 2);
    if (w < 1)
      return (c / 2) * w * w * w + b;
    const double v = w - 2;
    return (c / 2) * (v * v * v + 2) + b;
  }
  static double quartIn(double t, double b, double c, double d)
  {
    const double u = t / d;
    return c * u * u * u * u + b;
  }
  static double quartOut(double t, double b, double c, double d)
  {
    const double v = t / d - 1;
    // An even power drops the sign of v, hence -c where the odd powers use c: at t = 0, v is -1
    // and the result is b.
    return -c * (v * v * v * v - 1) + b;
  }
  static double quartInOut(double t, double b, double c, double d)
  {
    const double w = t / (d / 2);
    if (w < 1)
      return (c / 2) * w * w * w * w + b;
    const double v = w - 2;
    return -(c / 2) * (v * v * v * v - 2) + b;
  }
  static double quintIn(double t, double b, double c, double d)
  {
    const double u = t / d;
    return c * u * u * u * u * u + b;
  }
  static double quintOut(double t, double b, double c, double d)
  {
    const double v = t / d - 1;
    return c * (v * v * v * v * v + 1) + b;
  }
  static double quintInOut(double t, double b, double c, double d)
  {
    const double w = t / (d / 2);
    if (w < 1)
      return (c / 2) * w * w * w * w * w + b;
    const double v = w - 2;
    return (c / 2) * (v * v * v * v * v + 2) + b;
  }
  static double sineIn(double t, double b, double c, double d) { return -c * std::cos(t / d * (M_PI / 2)) + c + b; }
  static double sineOut(double t, double b, double c, double d) { return c * std::sin(t / d * (M_PI / 2)) + b; }
  static double sineInOut(double t, double b, double c, double d)
  {
    return -(c / 2) * (std::cos(M_PI * t / d) - 1) + b;
  }
  static double expoIn(double t, double b, double c, double d)
  {
    // The power is 2^-10 at t = 0, so without the test the curve would start at b + c / 1024.
    return t == 0 ? b : c * std::pow(2.0, 10 * (t / d - 1)) + b;
  }
  static double expoOut(double t, double b, double c, double d)
  {
    return t == d ? b + c : c * (1 - std::pow(2.0, -10 * t / d)) + b;
  }
  static double expoInOut(double t, double b, double c, double d)
  {
    if (t == 0)
      return b;
    if (t == d)
      return b + c;
    const double w = t / (d / 2);
    if (w < 1)
      return (c / 2) * std::pow(2.0, 10 * (w - 1)) + b;
    return (c / 2) * (2 - std::pow(2.0, -10 * (w - 1))) + b;
  }
  static double circIn(double t, double b, double c, double d)
  {
    const double u = t / d;
    // The root is real only while u is within -1..1; a t past d gives NaN.
    return -c * (std::sqrt(1 - u * u) - 1) + b;
  }
  static double circOut(double t, double b, double c, double d)
  {
    const double v = t / d - 1;
    return c * std::sqrt(1 - v * v) + b;
  }
  static double circInOut(double t, double b, double c, double d)
  {
    const double w = t / (d / 2);
    if (w < 1)
      return -(c / 2) * (std::sqrt(1 - w * w) - 1) + b;
    const double v = w - 2;
    return (c / 2) * (std::sqrt(1 - v * v) + 1) + b;
  }
  static double backIn(double t, double b, double c, double d)
  {
    const double u = t / d;
    // Negative while u is below cS / (cS + 1), about 0.63: with b = 0 and c = 100 the value dips
    // to about -10 near u = 0.42.
    return c * u * u * ((cS + 1) * u - cS) + b;
  }
  static double backOut(double t, double b, double c, double d)
  {
    const double v = t / d - 1;
    return c * (v * v * ((cS + 1) * v + cS) + 1) + b;
  }
  static double backInOut(double t, double b, double c, double d)
  {
    // Each half spans only c / 2, so the larger factor keeps the dip near a tenth of c.
    const double s2 = cS * 1.525;
    const double w = t / (d / 2);
    if (w < 1)
      return (c / 2) * (w * w * ((s2 + 1) * w - s2)) + b;
    const double v = w - 2;
    return (c / 2) * (v * v * ((s2 + 1) * v + s2) + 2) + b;
  }
  static double bounceOut(double t, double b, double c, double d)
  {
    // Four parabolas that meet at b + c. For u = 0.5 the second applies: u becomes about -0.045
    // and the result is 0.765625 * c + b.
    double u = t / d;
    if (u < 1 / 2.75)
      return c * (7.5625 * u * u) + b;
    if (u < 2 / 2.75) {
      u -= 1.5 / 2.75;
      return c * (7.5625 * u * u + 0.75) + b;
    }
    if (u < 2.5 / 2.75) {
      u -= 2.25 / 2.75;
      return c * (7.5625 * u * u + 0.9375) + b;
    }
    u -= 2.625 / 2.75;
    return c * (7.5625 * u * u + 0.984375) + b;
  }
  // Runs bounceOut backwards in time and value, with 0 as its start so that b is added just once.
  static double bounceIn(double t, double b, double c, double d) { return c - bounceOut(d - t, 0, c, d) + b; }
  static double bounceInOut(double t, double b, double c, double d)
  {
    if (t < d / 2)
      return bounceIn(t * 2, 0, c, d) * 0.5 + b;
    return bounceOut(t * 2 - d, 0, c, d) * 0.5 + c * 0.5 + b;
  }
  static double elasticIn(double t, double b, double c, double d)
  {
    if (t == 0)
      return b;
    const double u = t / d;
    if (u == 1)
      return b + c;
    const double p = d * 0.3;
    // A quarter period of shift makes the sine -1 at v = 0, which brings the curve to b + c.
    const double q = p / 4;
    const double v = u - 1;
    return -(c * std::pow(2.0, 10 * v) * std::sin((v * d - q) * (2 * M_PI) / p)) + b;
  }
  static double elasticOut(double t, double b, double c, double d)
  {
    if (t == 0)
      return b;
    const double u = t / d;
    // Without this return the fading wave would end about c / 2048 beyond b + c.
    if (u == 1)
      return b + c;
    const double p = d * 0.3;
    const double q = p / 4;
    return c * std::pow(2.0, -10 * u) * std::sin((u * d - q) * (2 * M_PI) / p) + c + b;
  }
  static double elasticInOut(double t, double b, double c, double d)
  {
    if (t == 0)
      return b;
    const double w = t / (d / 2);
    if (w == 2)
      return b + c;
    const double p = d * (0.3 * 1.5);
    const double q = p / 4;
    const double v = w - 1;
    // The pieces meet at b + c / 2, where v is 0 and the sine is -1.
    if (w < 1)
      return -0.5 * (c * std::pow(2.0, 10 * v) * std::sin((v * d - q) * (2 * M_PI) / p)) + b;
    return c * std::pow(2.0, -10 * v) * std::sin((v * d - q) * (2 * M_PI) / p) * 0.5 + c + b;
  }
};

} // namespace OvApplication
