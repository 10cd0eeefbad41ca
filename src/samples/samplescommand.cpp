// Sample files: recorded at start-up, loaded by "Load Sample/Example Files".
#include "app/engine.h"

void Engine::checkSampleList() {}

void Engine::loadSampleFiles() {}
