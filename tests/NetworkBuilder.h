// Builds small networks record by record for tests, without the case readers: nodes, components
// with their parameters and arm states, the connectivity and the counts.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "records/Records.h"

// Air as a perfect gas: γ 1.4, R 287, Cp 1004.5, the default gas of the material file.
Material TestAir();

// Sets the current material to `gas` (default TestAir()).
void UseGas(const Material& gas = TestAir());

// Appends a node and returns its id; NumNodes follows.
int AddTestNode(const std::string& name, double TP = 0.0, double TT = 0.0);

// Appends a component of `type` between the named nodes (as many as the code has arms: one for a
// boundary, two otherwise), with `features` in Feature[0..]; NumArms, IsBoundary, ArmNodes, ArmNodeIds and the node
// connectivity (ConnectedComponents, NumConnected) follow, and NumComponents is counted. Returns
// the id. Arm areas are left at 0: set A[] in the test where the model reads it.
int AddTestComponent(const std::string& name, int type, std::initializer_list<std::string> nodes,
                     std::initializer_list<double> features = {});

// Copies the total pressure and temperature of each arm's node into the arm (TP, TT).
void CopyNodeStateToArms(Component& c);

// What the checks after reading (ValidateModelReferences) make of the network as it stands: whether
// they refuse it, with its message, and whether the refusal is that of a refused input (status 2)
// whose message begins by naming component `c`: "Component <name> (type <code>): ".
struct Refusal {
  bool refused = false;
  bool namesComponent = false;
  std::string message;
};
Refusal RefusalAfterReading(const Component& c);
