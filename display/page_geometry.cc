// The page geometry of the grid as it is now.
#include "display/page_geometry.h"

#include "screen/text_service.h"

namespace display {

PageGeometry page_geometry() { return page_geometry_of(screen::grid_size()); }

}  // namespace display
