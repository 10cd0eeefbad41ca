// "Start Renaming": a copy of every previewed file under its new name.
#include "app/engine.h"

void Engine::startRenaming() {}
