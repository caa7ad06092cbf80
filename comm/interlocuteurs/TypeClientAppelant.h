// The kind of client of the request being served, as the connection that
// received it knows it. A service whose answer depends on who calls reads it
// here, never from the request's own arguments, which the caller chooses.
#pragma once

#include <cstdint>

namespace ql {

// The kind of client of the request being served on this thread; 0 outside
// a served request (nothing is offered to kind 0).
uint32_t TypeClientAppelantCourant();

// Makes ATypeClient the current kind for the time of one served request and
// puts the previous one back afterwards, also when the request raises;
// nested requests restore in turn. Every connection sets it around each
// request it serves.
// Inline: set and put back around every served request, on a thread
// variable that no initialisation guard keeps.
class TTypeClientAppelantTemporaire {
 public:
  explicit TTypeClientAppelantTemporaire(uint32_t ATypeClient) : FPrecedent(Courant) { Courant = ATypeClient; }
  ~TTypeClientAppelantTemporaire() { Courant = FPrecedent; }
  TTypeClientAppelantTemporaire(const TTypeClientAppelantTemporaire&) = delete;
  TTypeClientAppelantTemporaire& operator=(const TTypeClientAppelantTemporaire&) = delete;

 private:
  friend uint32_t TypeClientAppelantCourant();
  // Per thread: each connection serves its requests on its own thread, one
  // at a time, and a request served inside another one runs on the same
  // thread.
  static constinit thread_local uint32_t Courant;

  uint32_t FPrecedent;
};

}  // namespace ql
