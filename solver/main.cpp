// QUELM: steady flow in the secondary air system of a gas-turbine engine.
#include "solver/Solver.h"

int main(int argc, char** argv) { return RunQuelm(argc, argv); }
