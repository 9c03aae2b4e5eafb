/*
 * Holds the pointer to the one window; null until it is set.
 */
#include "runtime/display/MainWindow.h"

platform::Window* mainWindow = nullptr;
