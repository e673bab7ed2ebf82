/* The floor of a headless run: SDL started and stopped, nothing else. */
#include <SDL.h>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (SDL_Init(0) != 0) return 1;
  SDL_Quit();
  return 0;
}
