// Case files: the text utilities, the case, material and restart readers, and the results,
// restart and history writers. The records they fill and write are in records/Records.h, the
// step timers in case/Timers.h; the readers take what a type code is from models/ElementKinds.h.
// The readers share the case parser (case/CaseParser.h) and the JSON access (case/Json.h), the
// writers the text of the output files (case/OutputText.h).
#pragma once

#include <string>
#include <vector>

#include "records/Records.h"

// ---------------------------------------------------------------------------------------------
// Text.cpp: line utilities of the text readers.
// ---------------------------------------------------------------------------------------------
std::string CleanLine(std::string line);
std::string StripComment(const std::string& line);
// How reading a whole file ended: read; absent (no file of that name); or there but unreadable:
// a folder, a FIFO or another file that is not a regular file, or one the user may not read.
// A file that is there is never taken as absent.
enum class FileRead { Done, Absent, Unreadable };
// The bytes of the file; `why`, when given, tells why an unreadable file cannot be read ("it is a
// folder", "it is a FIFO, not a regular file", "Permission denied"). Never blocks on a FIFO.
FileRead ReadWholeFile(const char* fileName, std::string& bytes, std::string* why = nullptr);
// `bytes` with every line cut at its comment and ended by a line break.
std::string StripComments(const std::string& bytes);
// The whole file in `bytes`; false when there is none. A file that is there but cannot be read is
// refused from the reader `source`: "<source>: the <what> <fileName> cannot be read: <why>".
bool ReadFileIfPresent(const char* source, const char* what, const char* fileName, std::string& bytes);
// The file with every line cut at its comment and ended by a line break; empty when it cannot be
// opened or read.
std::string ReadFileStripComments(const char* fileName);
std::vector<std::string> SplitLine(const std::string& line, const std::string& delimiters);
// Where byte `offset` of `text` stands, 1-based, as messages name it: "line <l>, column <c>".
std::string LineAndColumn(const std::string& text, std::size_t offset);
// Whether `text` holds a comma outside every pair of parentheses: "0,62" and "L*2,5" do, the
// arguments of "min(a,b)" do not. The number rule would read such a text as its leading number and
// the expression parser would keep the last value of the list.
bool HasTopLevelComma(const std::string& text);
// What a refused comma is told: "the decimal mark is a point (0.62, not 0,62)".
extern const char* const kDecimalMarkRule;
// Refuses a plain number (read the C way, as atof does) whose text holds a comma, which would end
// it there: "Mesh: <where> "<text>" holds a comma: the decimal mark is a point ...".
void CheckPlainNumber(const std::string& text, const std::string& where);

// ---------------------------------------------------------------------------------------------
// Material.cpp: material file and gas selection.
// ---------------------------------------------------------------------------------------------
void ReadMaterialFile(const char* fileName);
Material FindMaterial(std::string name);
// The default gas "Gas", air near ambient conditions: the material of a case folder without a
// material file, and the properties that a keyword-text case does not give.
Material DefaultGas();

// ---------------------------------------------------------------------------------------------
// Mesh.cpp: the frame of the case reader for every input format, the JSON case, and the
// number-or-expression rule. CaseParser is defined in case/CaseParser.h.
// ---------------------------------------------------------------------------------------------
struct CaseParser;
void ReadInput(const char* fileName, int inputFormat);
// The bytes of the case file of any input format; false when there is no such file. A file that is
// there but cannot be read, and one that holds a NUL byte (named by line and column), are refused.
bool ReadCaseFileBytes(const char* fileName, std::string& bytes);
double EvaluateNumberOrExpression(const std::string& text, CaseParser& parser);

// ---------------------------------------------------------------------------------------------
// CaseChecks.cpp: values no run can start from, refused when the case is read.
// ---------------------------------------------------------------------------------------------
// Where a case gave its relaxation factors and tolerances: the number of RelaxFactor values of a
// JSON case, or the line of the last RELA data line of a keyword-text case (0 without one).
struct RelaxFactorSource {
  bool keywordText = false;
  int given = 0;
};
// Run by ReadInput after every input format, in this order: refuses a case file that gave no
// component; a relaxation factor outside 0.01 to 1.5 and a relative tolerance outside 0 to 0.01
// (each a finite number); a temperature at or below 0 K that a boundary or the initial field
// gives, and in a compressible case a boundary or specified node pressure at or below 0 Pa; a
// network with no boundary of type 1, 2 or 4 in use and no specified node pressure; two held
// pressures joined by a path of elements that decide no flow (kPressureOnlyElements). Each message
// names the record and the value.
void CheckCaseRead(const char* fileName, const RelaxFactorSource& relax);
// True when `value` is a finite number above 0, as an absolute temperature or pressure must be.
bool IsFiniteAboveZero(double value);
// Refuses, from the reader `source` ("Mesh", "Restart"), the temperature T [K] that `what` names.
[[noreturn]] void RefuseTemperature(const char* source, const std::string& what, double T);

// ---------------------------------------------------------------------------------------------
// Network.cpp: creation of nodes and components from entry records.
// An entry record of a node: name, X, Y, Z. Of a component: name, type text, first arm node,
// second arm node (type codes above 10), then the parameter value texts.
// ---------------------------------------------------------------------------------------------
int AddNodeFromRecord(const std::vector<std::string>& record, const std::string& pText, CaseParser& parser);
void BuildComponentFromJson(const std::vector<std::string>& record, const std::string& mfText,
                            const std::string& useText, CaseParser& parser);
void BuildNodeConnectivity();
// The integer a type text begins with: white space, an optional sign, digits; 0 without digits.
int LeadingInteger(const std::string& text);

// ---------------------------------------------------------------------------------------------
// ParameterLayout.cpp: the expansion of a simplified entry by its row's layout.
// ---------------------------------------------------------------------------------------------
std::vector<std::string> ExpandParameterList(std::vector<std::string> record, int type);

// ---------------------------------------------------------------------------------------------
// MeshKeyword.cpp: keyword-text cases (input formats 1 and 3).
// ---------------------------------------------------------------------------------------------
int ClassifyKeywordLine(std::string line);
// Returns the line number of the last RELA data line, 0 when the case has none.
int ReadKeywordInput(const char* fileName, int inputFormat, CaseParser& parser);
void BuildComponentFromKeywordRecord(const std::vector<std::string>& record, CaseParser& parser);
void BuildElementFromKeywordRecord(const std::vector<std::string>& record, CaseParser& parser);

// ---------------------------------------------------------------------------------------------
// Results.cpp: the results file <case>.out. The three writers return false, after a message that
// names the file, when it could not be created, written or renamed into place; an earlier file of
// that name is then left as it was. Their text and files: case/OutputText.h.
// ---------------------------------------------------------------------------------------------
bool OutputResults();

// ---------------------------------------------------------------------------------------------
// Restart.cpp: the restart file <case>.rst.
// ---------------------------------------------------------------------------------------------
bool WriteRestartFile();
// Puts the state of the file into the records of the case read; false, with nothing changed, when
// there is no such file. A file that is there but cannot be read is refused.
bool ReadRestartFile(const char* fileName);

// ---------------------------------------------------------------------------------------------
// History.cpp: the Tecplot convergence history <case>.txy.
// ---------------------------------------------------------------------------------------------
bool WriteConvergenceHistory();
