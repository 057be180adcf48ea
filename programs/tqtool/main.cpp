#include <cstdio>
int main() { std::puts("tqtool"); }
