// Group highv: Boost.Polygon's Voronoi builder and diagram over 64-bit integer sites with the system's
// own coordinate and diagram traits, constructed from no sites.
#include <gtest/gtest.h>

#include <boost/polygon/voronoi.hpp>

#include "VoronoiTraits.h"

TEST(highv, buildi) {
  typedef tavroVoronoiImpl::voronoi_ctype_traits Traits;
  boost::polygon::voronoi_builder<long long, Traits, boost::polygon::detail::voronoi_predicates<Traits>>
      builder;
  boost::polygon::voronoi_diagram<long long, tavroVoronoiImpl::tavro_vd_traits> diagram;
  builder.construct(&diagram);
}
