#pragma once
// The maths functions never throw. Built without the compiler's knowledge of them
// (-fno-builtin-<fn>, see the top CMakeLists.txt), a C function counts as one that may,
// and the browser build's exceptions then route every call of one from a function with
// cleanups through a JavaScript trampoline. Included ahead of every source there but
// the one that defines them.
#ifndef KW_MATHS_DEFINITIONS
extern "C" {
double sin(double) __attribute__((nothrow));
double cos(double) __attribute__((nothrow));
void sincos(double, double*, double*) __attribute__((nothrow));
double tan(double) __attribute__((nothrow));
double asin(double) __attribute__((nothrow));
double acos(double) __attribute__((nothrow));
double atan(double) __attribute__((nothrow));
double atan2(double, double) __attribute__((nothrow));
float sinf(float) __attribute__((nothrow));
float cosf(float) __attribute__((nothrow));
void sincosf(float, float*, float*) __attribute__((nothrow));
float tanf(float) __attribute__((nothrow));
float asinf(float) __attribute__((nothrow));
float acosf(float) __attribute__((nothrow));
float atanf(float) __attribute__((nothrow));
float atan2f(float, float) __attribute__((nothrow));
float hypotf(float, float) __attribute__((nothrow));
float powf(float, float) __attribute__((nothrow));
float expf(float) __attribute__((nothrow));
float exp2f(float) __attribute__((nothrow));
float logf(float) __attribute__((nothrow));
float log2f(float) __attribute__((nothrow));
}
#endif
