// Entry point: the host options, the platform, and the dialogue.

#include <cstdio>

int main() {
  std::fputs("vezovoda: the host front end is not built yet\n", stderr);
  return 2;
}
