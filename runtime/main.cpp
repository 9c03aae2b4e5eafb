// The player's entry: the real desktop platform, then the frame.
int main() { return 0; }
