// Equation dispatch by type code through the table of element kinds.
#include "models/ElementKinds.h"
#include "models/Models.h"
#include "records/Records.h"

void BuildComponentEquation(int id, const EquationPass& pass) {
  const ElementKindRow* kind = KindOfType(ComponentMap[id].Type);
  if (!kind) return;  // no model: f, df, TT and SW stay as they are
  if (kind->Model) kind->Model(id);
  else kind->CrossReadingModel(id, pass);
}

void BuildComponentEquation(int id) {
  EquationPass pass;
  pass.Take();
  BuildComponentEquation(id, pass);
}
