// The per-arm quantities of the output files, one row each: the member of the component record,
// the key of the restart file, the keys, GBK labels and table heading of the results file, and
// whether it is written only when swirl is solved. The results writer, the restart writer and
// the restart reader all follow this one table.
#include <array>

#include "case/OutputText.h"
#include "records/Records.h"

const std::array<ArmField, 10> kArmFields = {{
    {&Component::A, "A", {"AA1", "AA2"}, {gbk::kArea1, gbk::kArea2}, gbk::kFlowArea, false},
    {&Component::MF, "MF", {"M1", "M2"}, {gbk::kMassFlow1, gbk::kMassFlow2}, gbk::kMassFlowHeading, false},
    {&Component::TP, "TP", {"TP1", "TP2"}, {gbk::kTotalPressure1, gbk::kTotalPressure2}, gbk::kTotalPressure, false},
    {&Component::TT, "TT", {"TT1", "TT2"}, {gbk::kTotalTemperature1, gbk::kTotalTemperature2}, gbk::kTotalTemperature,
     false},
    {&Component::SP, "SP", {"SP1", "SP2"}, {gbk::kStaticPressure1, gbk::kStaticPressure2}, gbk::kStaticPressure, false},
    {&Component::ST, "ST", {"ST1", "ST2"}, {gbk::kStaticTemperature1, gbk::kStaticTemperature2},
     gbk::kStaticTemperature, false},
    {&Component::MA, "MA", {"MA1", "MA2"}, {gbk::kMach1, gbk::kMach2}, gbk::kMach, false},
    {&Component::V, "V", {"V1", "V2"}, {gbk::kVelocity1, gbk::kVelocity2}, gbk::kVelocity, false},
    {&Component::SW, "SW", {"SW1", "SW2"}, {gbk::kSwirl1, gbk::kSwirl2}, gbk::kSwirl, true},
    {&Component::DEN, "DEN", {"DEN1", "DEN2"}, {gbk::kDensity1, gbk::kDensity2}, gbk::kDensity, false},
}};
