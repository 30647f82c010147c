/* sine.c: a signal for the spectrum transforms, computed on the target:
   g_sine[n] = 0.5 sin(2 pi 5 n / 64), n = 0 ... 63, in fractional words
   (x 2^23) by s[n] = 2 cos(w) s[n-1] - s[n-2], w = 2 pi 5 / 64, where
   frac_mul(a, b) is the DSP's fractional product a b / 2^23. */
#define COS_W 0x70E2CC /* cos(w) */
#define S1 0x1E2B5D    /* 0.5 sin(w) */

int g_sine[64];

int main(void)
{
    int n;

    g_sine[0] = 0;
    g_sine[1] = S1;
    for (n = 2; n < 64; n++)
        g_sine[n] = 2 * frac_mul(COS_W, g_sine[n - 1]) - g_sine[n - 2];
    return 0;
}
