#ifndef orvaRenderingManager_h
#define orvaRenderingManager_h

#include "orvaBaseGeometry.h"
#include "orvaIRenderWindow.h"

#include <itkObject.h>

#include <vector>

namespace orva
{

class DataStorage;

/** The registry of the workbench's render windows (one per process, GetInstance). Requests to
 *  re-initialise or redraw reach every registered window of the requested kind; with no window
 *  registered (as in programs and tests without a workbench) they do nothing. Used on the GUI
 *  thread only. */
class RenderingManager : public itk::Object
{
public:
  using Self = RenderingManager;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  /** Which windows a request reaches. */
  enum RequestType
  {
    REQUEST_UPDATE_ALL = 0,
    REQUEST_UPDATE_2DWINDOWS,
    REQUEST_UPDATE_3DWINDOWS
  };

  itkTypeMacro(RenderingManager, itk::Object);

  /** The process's rendering manager. */
  static RenderingManager * GetInstance();
  /** Replaces the process's rendering manager (a workbench may install a subclass); null restores
   *  a plain one. Windows registered with the previous one are carried over. */
  static void SetInstance(RenderingManager * instance);

  /** Registers a window (not owned; it must remove itself before it goes). Adding twice does nothing. */
  void AddRenderWindow(IRenderWindow * window);
  void RemoveRenderWindow(IRenderWindow * window);
  bool IsRegistered(const IRenderWindow * window) const;
  const std::vector<IRenderWindow *> & GetAllRegisteredRenderWindows() const { return m_Windows; }

  void RequestUpdate(IRenderWindow * window);
  void ForceImmediateUpdate(IRenderWindow * window);
  /** Asks every window of the requested kind for a redraw. */
  virtual void RequestUpdateAll(RequestType type = REQUEST_UPDATE_ALL);
  virtual void ForceImmediateUpdateAll(RequestType type = REQUEST_UPDATE_ALL);

  /** Re-initialises every window of the requested kind to the world box of `geometry`, then asks
   *  them for a redraw. Returns whether a geometry was given (null re-initialises to nothing). */
  virtual bool InitializeViews(const BaseGeometry * geometry, RequestType type = REQUEST_UPDATE_ALL,
                               bool resetCamera = true);
  /** Re-initialises every window to the storage's visible data, leaving out nodes whose
   *  "includeInBoundingBox" is false (ComputeVisibleReferenceGeometry3D: in the frame of the first
   *  visible image, if any). Returns whether there was data to show. */
  virtual bool InitializeViewsByBoundingObjects(const DataStorage * storage);

  /** The storage the windows show (not needed by the requests above). */
  void SetDataStorage(DataStorage * storage);
  DataStorage * GetDataStorage() const;

protected:
  RenderingManager();
  ~RenderingManager() override;

  static Pointer New();
  /** Whether a window takes a request of this kind. */
  static bool Matches(const IRenderWindow * window, RequestType type);

private:
  std::vector<IRenderWindow *> m_Windows;
  itk::SmartPointer<DataStorage> m_DataStorage;
};

} // namespace orva

#endif
