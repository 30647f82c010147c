/* demo.c: the debugger's demonstration program. A call chain fills a
   table of sums of squares; main keeps a local of every base type. */
enum color { RED, GREEN, BLUE };

struct point {
    int x;
    int y;
};

struct point g_pt = {1, 2};
int g_table[8];
int *g_ptr;
enum color g_color = GREEN;

int square(int v)
{
    return v * v;
}

int sum_squares(int n)
{
    int i;
    int total = 0;
    for (i = 0; i < n; i++)
        total += square(i);
    return total;
}

void fill_table(void)
{
    int k;
    for (k = 0; k < 8; k++)
        g_table[k] = sum_squares(k);
}

int main(void)
{
    char c = 'a';
    unsigned char uc = 200;
    short s = -3;
    unsigned short us = 7;
    int i = 42;
    unsigned int u = 9;
    long l = 100000;
    unsigned long ul = 5;
    float f = 0.5;
    double d = 0.25;

    fill_table();
    g_ptr = &g_table[3];
    g_pt.x = *g_ptr;
    g_pt.y = square(i);
    g_color = BLUE;
    return 0;
}
