/*
 * Hands control to the library; main returns 0 if run() returns.
 */
#include "lib/startup.h"

int main() { fc::lib::run(); }
