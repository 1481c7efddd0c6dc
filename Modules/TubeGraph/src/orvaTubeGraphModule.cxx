// The library is the module "OrvaTubeGraph" (its resources live under ":/OrvaTubeGraph/"), and its
// mappers draw "TubeGraph" data in every render window from the moment it is loaded.
#include "nubGetModuleContext.h"
#include "orvaBaseRenderer.h"
#include "orvaMapperFactory.h"
#include "orvaTubeGraphVtkMapper2D.h"
#include "orvaTubeGraphVtkMapper3D.h"

NUB_INITIALIZE_MODULE(OrvaTubeGraph)

namespace
{

struct TubeGraphMapperRegistration
{
  TubeGraphMapperRegistration()
  {
    orva::MapperFactory::Register("TubeGraph", orva::IRenderWindow::Standard2D,
                                  [](orva::DataNode * node, orva::BaseRenderer * renderer) {
                                    return std::make_unique<orva::TubeGraphVtkMapper2D>(node, renderer);
                                  });
    orva::MapperFactory::Register("TubeGraph", orva::IRenderWindow::Standard3D,
                                  [](orva::DataNode * node, orva::BaseRenderer * renderer) {
                                    return std::make_unique<orva::TubeGraphVtkMapper3D>(node, renderer);
                                  });
  }
} tubeGraphMapperRegistration;

} // namespace
