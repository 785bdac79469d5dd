// The maths functions glibc 2.29 gave new versions, bound to the versions
// glibc 2.28 has; every call the link sees reaches them through --wrap.
extern "C" {
double pow(double, double);
double exp(double);
double log(double);
double log2(double);
__asm__(".symver pow,pow@GLIBC_2.2.5");
__asm__(".symver exp,exp@GLIBC_2.2.5");
__asm__(".symver log,log@GLIBC_2.2.5");
__asm__(".symver log2,log2@GLIBC_2.2.5");
double __wrap_pow(double x, double y) { return pow(x, y); }
double __wrap_exp(double x) { return exp(x); }
double __wrap_log(double x) { return log(x); }
double __wrap_log2(double x) { return log2(x); }
}
