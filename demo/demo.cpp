// Placeholder; replaced by the demo program.
int main() { return 0; }
