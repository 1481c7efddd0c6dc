/*
 * Finds the function that builds a mapper by the pair of data class name and renderer mapper id,
 * in one map shared by the whole process. Register writes to the map and Create reads it at each
 * call, so a registration affects later Create calls but not mappers already built.
 */
#include "orvaMapperFactory.h"

#include "orvaBaseRenderer.h"
#include "orvaImageVtkMapper.h"
#include "orvaPointSetVtkMapper.h"
#include "orvaSurfaceVtkMapper2D.h"
#include "orvaSurfaceVtkMapper3D.h"
#include "orvaUnstructuredGridVtkMapper2D.h"
#include "orvaUnstructuredGridVtkMapper3D.h"

#include <map>
#include <utility>

namespace orva
{
namespace
{

using Key = std::pair<std::string, IRenderWindow::MapperId>;

template <typename TMapper>
std::unique_ptr<Mapper> Make(DataNode * node, BaseRenderer * renderer)
{
  return std::make_unique<TMapper>(node, renderer);
}

std::map<Key, MapperFactory::Creator> & Creators()
{
  // Built on first use, so Register also works from static initialisers that run before this
  // file's own.
  static std::map<Key, MapperFactory::Creator> creators{
    { { "Image", IRenderWindow::Standard2D }, &Make<ImageVtkMapper> },
    { { "Image", IRenderWindow::Standard3D }, &Make<ImageVtkMapper> },
    { { "Surface", IRenderWindow::Standard2D }, &Make<SurfaceVtkMapper2D> },
    { { "Surface", IRenderWindow::Standard3D }, &Make<SurfaceVtkMapper3D> },
    { { "PointSet", IRenderWindow::Standard2D }, &Make<PointSetVtkMapper> },
    { { "PointSet", IRenderWindow::Standard3D }, &Make<PointSetVtkMapper> },
    { { "UnstructuredGrid", IRenderWindow::Standard2D }, &Make<UnstructuredGridVtkMapper2D> },
    { { "UnstructuredGrid", IRenderWindow::Standard3D }, &Make<UnstructuredGridVtkMapper3D> },
  };
  return creators;
}

} // namespace

void MapperFactory::Register(const std::string & dataType, IRenderWindow::MapperId mapperId, Creator creator)
{
  Creators()[Key(dataType, mapperId)] = std::move(creator);
}

std::unique_ptr<Mapper> MapperFactory::Create(DataNode * node, BaseRenderer * renderer)
{
  if (node == nullptr || node->GetData() == nullptr || renderer == nullptr)
  {
    return nullptr;
  }
  // The name must match exactly: data of a class derived from a surface but with another class
  // name finds nothing until that name is registered. An empty creator also gives null, so
  // registering one turns drawing off for its pair.
  const auto it = Creators().find(Key(node->GetData()->GetNameOfClass(), renderer->GetMapperID()));
  return it == Creators().end() || !it->second ? nullptr : it->second(node, renderer);
}

} // namespace orva
