#ifndef orvaBaseRenderer_h
#define orvaBaseRenderer_h

#include "orvaCameraRotationController.h"
#include "orvaDataStorage.h"
#include "orvaIRenderWindow.h"
#include "orvaSliceNavigationController.h"

#include <itkObject.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class vtkImageStack;
class vtkRenderWindow;
class vtkRenderer;

namespace orva
{

class Dispatcher;
class Mapper;
class SliceDecorations;

/** The scene of one render window: the nodes of a data storage drawn by mappers into VTK
 *  renderers, and how the window looks at them.
 *
 *  A 2-D renderer (mapper id Standard2D) shows the slice its SliceNavigationController selects:
 *  images are resliced there, surfaces cut into contour lines, point sets near the slice drawn
 *  as points, and the crosshair (the lines where the linked windows' slices cross this one) on
 *  top. A 3-D renderer (Standard3D) shows surfaces and point sets in space, and the slices of its
 *  linked 2-D windows as images in their planes with coloured frames.
 *
 *  The renderer follows the storage: nodes added, changed and removed reach it through the
 *  storage's events and ask the window for a redraw; PrepareRender, run before every render,
 *  brings the mappers up to date with the nodes' data and properties ("visible", "layer",
 *  "opacity", "color", ...). Renderers register by name, so that code without access to the
 *  window can reach them (GetByName, GetInstance). Used on the GUI thread only. */
class BaseRenderer : public itk::Object
{
public:
  using Self = BaseRenderer;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using MapperId = IRenderWindow::MapperId;

  itkTypeMacro(BaseRenderer, itk::Object);

  static Pointer New(const std::string & name = "unnamed renderer", MapperId mapperId = IRenderWindow::Standard2D);

  /** The first living renderer of that name (or alias), or null. */
  static BaseRenderer * GetByName(const std::string & name);
  /** The renderer drawing into a VTK render window, or null. */
  static BaseRenderer * GetInstance(const vtkRenderWindow * window);
  /** The VTK render window of the renderer of that name; null when there is none (or it has no
   *  window, as without a display). */
  static vtkRenderWindow * GetRenderWindowByName(const std::string & name);

  const std::string & GetName() const { return m_Name; }
  /** A further name GetByName finds this renderer by (the standard four windows answer to
   *  "stdmulti.widget1" to "stdmulti.widget4" too). */
  void AddAlias(const std::string & alias);
  const std::vector<std::string> & GetAliases() const { return m_Aliases; }
  /** Whether the renderer is called `name` (its name or an alias). */
  bool HasName(const std::string & name) const;

  /** Where the window hands the renderer's mouse and key events (orvaDispatcher.h): data
   *  interactors, navigation, observers. A replay hands recorded events to it. */
  Dispatcher * GetDispatcher() const;

  void SetDataStorage(DataStorage * storage);
  DataStorage * GetDataStorage() const { return m_DataStorage; }

  /** 2-D (slices) or 3-D; changing it rebuilds the scene. */
  void SetMapperID(MapperId id);
  MapperId GetMapperID() const { return m_MapperId; }
  bool Is2D() const { return m_MapperId == IRenderWindow::Standard2D; }

  SliceNavigationController * GetSliceNavigationController() const { return m_SliceNavigationController; }
  CameraRotationController * GetCameraRotationController() const { return m_CameraRotationController; }

  /** The window this renderer draws for (asked for redraws); null for none. */
  void SetRenderWindowInterface(IRenderWindow * window) { m_Window = window; }
  IRenderWindow * GetRenderWindowInterface() const { return m_Window; }
  /** The VTK window to draw into (null without a display); the renderer adds its layers to it. */
  void SetVtkRenderWindow(vtkRenderWindow * window);
  vtkRenderWindow * GetVtkRenderWindow() const;

  /** The scene: images, and surfaces in 3-D. */
  vtkRenderer * GetVtkRenderer() const;
  /** Drawn over the scene with the same camera: contours, points, crosshair, annotations. */
  vtkRenderer * GetOverlayRenderer() const;
  /** The images shown in plane i (2-D: 0 only; 3-D: one per linked 2-D renderer). */
  vtkImageStack * GetImageStack(unsigned int plane);

  /** The 2-D renderers whose slices this one shows (3-D) or whose slices it crosses (2-D: the
   *  crosshair); not owned, cleared by whoever links them before they go. */
  void SetLinkedRenderers(const std::vector<BaseRenderer *> & renderers);
  const std::vector<BaseRenderer *> & GetLinkedRenderers() const { return m_Linked; }
  /** The slice navigation controllers of the planes this renderer shows images in: its own (2-D)
   *  or those of its linked 2-D renderers (3-D). */
  std::vector<SliceNavigationController *> GetSlicePlanes() const;

  /** The colour of this window's decorations (frame, crosshair lines of its slice elsewhere). */
  void SetDecorationColor(const Color & color) { m_DecorationColor = color; }
  const Color & GetDecorationColor() const { return m_DecorationColor; }

  /** Size of the drawing area in pixels (for display-to-world conversions and fitting). */
  void SetDisplaySize(int width, int height);
  int GetDisplayWidth() const { return m_DisplayWidth; }
  int GetDisplayHeight() const { return m_DisplayHeight; }

  /** Shows the world of `geometry`: 2-D windows slice it (middle slice), 3-D windows look at its
   *  box; null shows nothing. */
  void InitializeView(const BaseGeometry * geometry, bool resetCamera);
  const BaseGeometry * GetWorldGeometry() const { return m_WorldGeometry; }
  /** Fits the camera to the world geometry (2-D: the whole slice; 3-D: the box, seen from the
   *  front and a little from the left and above). */
  void ResetCamera();

  /** Asks the window for a redraw (nothing without a window). */
  void RequestUpdate();
  void ForceImmediateUpdate();
  /** Brings the scene up to date; run before every render (and by tests without a display). */
  void PrepareRender();

  /** The mapper drawing `node` here, once PrepareRender has made it; null otherwise. */
  Mapper * GetMapper(const DataNode * node) const;

  /** The world point under a display position (pixels from the top left): on the shown slice in
   *  2-D, on the plane through the camera's focal point in 3-D. False without a camera setup. */
  bool DisplayToWorld(double x, double y, Point3D & world) const;
  /** The display position (pixels from the top left) a world point is drawn at, as seen along
   *  the camera's direction (parallel projection; 3-D: on the focal plane). */
  bool WorldToDisplay(const Point3D & world, double & x, double & y) const;
  /** Moves the scene by a display offset (pixels; x right, y down). */
  void Pan(double dx, double dy);
  /** Zooms by `factor` (> 1 nearer) keeping the point under (x, y) in place (2-D). */
  void Zoom(double factor, double x, double y);
  /** Turns the 3-D camera by a display offset (pixels). */
  void Rotate(double dx, double dy);

protected:
  BaseRenderer(const std::string & name, MapperId mapperId);
  ~BaseRenderer() override;

private:
  void ConnectStorage();
  void DisconnectStorage();
  void NodeRemoved(const DataNode * node);
  void RemoveAllMappers();
  void SyncMappers();
  void PlaceCamera2D();
  void UpdateCameraClipping();
  void ConfigureCamera();
  /** World length of one display pixel at the focal point. */
  double WorldUnitsPerPixel() const;

  struct VtkParts;
  std::unique_ptr<VtkParts> m_Vtk;
  std::string m_Name;
  std::vector<std::string> m_Aliases;
  itk::SmartPointer<Dispatcher> m_Dispatcher;
  MapperId m_MapperId;
  DataStorage::Pointer m_DataStorage;
  std::vector<std::size_t> m_StorageListeners;
  IRenderWindow * m_Window = nullptr;
  SliceNavigationController::Pointer m_SliceNavigationController;
  CameraRotationController::Pointer m_CameraRotationController;
  std::size_t m_PlaneListener = 0;
  std::size_t m_RotationListener = 0;
  BaseGeometry::ConstPointer m_WorldGeometry;
  std::vector<BaseRenderer *> m_Linked;
  std::map<const DataNode *, std::unique_ptr<Mapper>> m_Mappers;
  std::unique_ptr<SliceDecorations> m_Decorations;
  Color m_DecorationColor;
  int m_DisplayWidth = 300;
  int m_DisplayHeight = 300;
  bool m_CameraSet = false;
};

} // namespace orva

#endif
