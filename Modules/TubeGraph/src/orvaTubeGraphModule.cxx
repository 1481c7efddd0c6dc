// The library is the module "OrvaTubeGraph" (its resources live under ":/OrvaTubeGraph/"); from the
// moment it is loaded its mappers draw "TubeGraph" data in every render window, and the platform's
// file I/O reads and writes tube graphs (".tgx") until it is unloaded.
#include "nubGetModuleContext.h"
#include "orvaBaseRenderer.h"
#include "orvaCoreObjectFactory.h"
#include "orvaMapperFactory.h"
#include "orvaTubeGraphReader.h"
#include "orvaTubeGraphVtkMapper2D.h"
#include "orvaTubeGraphVtkMapper3D.h"
#include "orvaTubeGraphWriter.h"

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

struct TubeGraphFileRegistration
{
  TubeGraphFileRegistration()
  {
    orva::CoreObjectFactory::GetInstance()->RegisterReader(reader);
    orva::CoreObjectFactory::GetInstance()->RegisterWriter(writer);
  }
  ~TubeGraphFileRegistration()
  {
    orva::CoreObjectFactory::GetInstance()->UnregisterReader(reader.get());
    orva::CoreObjectFactory::GetInstance()->UnregisterWriter(writer.get());
  }
  TubeGraphFileRegistration(const TubeGraphFileRegistration &) = delete;
  TubeGraphFileRegistration & operator=(const TubeGraphFileRegistration &) = delete;

  std::shared_ptr<orva::TubeGraphReader> reader = std::make_shared<orva::TubeGraphReader>();
  std::shared_ptr<orva::TubeGraphWriter> writer = std::make_shared<orva::TubeGraphWriter>();
} tubeGraphFileRegistration;

} // namespace
