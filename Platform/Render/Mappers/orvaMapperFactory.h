#ifndef orvaMapperFactory_h
#define orvaMapperFactory_h

#include "orvaIRenderWindow.h"
#include "orvaMapper.h"

#include <functional>
#include <memory>
#include <string>

namespace orva
{

/** Which mapper draws which data in which kind of renderer. The platform's own mappers (images,
 *  surfaces, point sets, unstructured grids; 2-D and 3-D) are registered from the start; a module adds mappers for
 *  its own data types with Register. */
class MapperFactory
{
public:
  using Creator = std::function<std::unique_ptr<Mapper>(DataNode *, BaseRenderer *)>;

  /** Makes `creator` draw data whose GetNameOfClass() is `dataType` in renderers of `mapperId`
   *  (replacing an earlier registration). */
  static void Register(const std::string & dataType, IRenderWindow::MapperId mapperId, Creator creator);

  /** A new mapper for the node's data in the renderer; null when nothing draws that data. */
  static std::unique_ptr<Mapper> Create(DataNode * node, BaseRenderer * renderer);
};

} // namespace orva

#endif
