// The Boost.Asio context under an event loop, for the platform layers that
// wait for their own sockets or descriptors on the loop: their handlers run on
// the loop's thread, between its other work. Only for platform/ sources
// (code above the platform never sees asio).
#pragma once

#include <boost/asio/io_context.hpp>

#include "platform/boucle/BoucleEvenements.h"

namespace ql::platform {

// On the loop's thread: the context that runs the loop's handlers.
boost::asio::io_context& ContexteAsio(TBoucleEvenements& ABoucle);

}  // namespace ql::platform
