#ifndef tolvOutputGuard_h
#define tolvOutputGuard_h

#include <map>
#include <string>
#include <utility>

namespace tolv
{

/** Keeps a run from writing over its own inputs or writing one file twice. Paths are compared as
 *  the files they name: after resolving ".", "..", symbolic links and doubled separators, and, for
 *  files that exist, by their identity on the device (hard links). */
class OutputGuard
{
public:
  /** A file the run reads. */
  void AddInput(const std::string & path);

  /** A file the run writes. Returns false, with `reason` naming both paths, when it is one of the
   *  inputs or an output claimed before. */
  bool AddOutput(const std::string & path, std::string & reason);

private:
  using Identity = std::pair<unsigned long long, unsigned long long>;

  struct Claims
  {
    std::map<std::string, std::string> byLocation;
    std::map<Identity, std::string> byIdentity;

    const std::string * Find(const std::string & location, const Identity * identity) const;
    void Add(const std::string & location, const Identity * identity, const std::string & path);
  };

  static std::string Location(const std::string & path);
  static bool GetIdentity(const std::string & path, Identity & identity);

  Claims m_Inputs;
  Claims m_Outputs;
};

} // namespace tolv

#endif
