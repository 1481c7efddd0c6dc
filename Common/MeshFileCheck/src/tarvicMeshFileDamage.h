#ifndef tarvicMeshFileDamage_h
#define tarvicMeshFileDamage_h

#include <stdexcept>
#include <string>

namespace tarvic::meshfile
{

/** Thrown inside the checks of surface and volume-mesh files where a file is damaged; what() is
 *  the reason, naming the place and the problem but not the file. The checks' entry points catch
 *  it and return the reason. */
class MeshFileDamage : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

} // namespace tarvic::meshfile

#endif
