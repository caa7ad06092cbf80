// A cancellable weak reference for the work an object hands to a loop: a
// posted task, a timer's work, a handler kept by someone else. The owner
// holds a TJetonVie and binds to it what captures `this`; once the token is
// revoked (by the owner's destructor, or earlier by Revoquer), the bound
// work does nothing when it runs, and what it captured is only released:
//
//   class TConnexion {
//    public:
//     ~TConnexion() { FJeton.Revoquer(); ... }  // before anything else goes
//     void Relancer() {
//       TBouclePrincipale::ProgrammerMinuterie(1000, FJeton.Lier([this] { Envoyer(); }));
//     }
//    private:
//     TJetonVie FJeton;  // the last member: revoked before the others go
//   };
//
// Binding may happen on any thread while the owner lives, and bound work
// may be copied and posted from any thread, also after the owner is gone
// (work a thread of one's own posts to the main loop: bind once, post
// copies). The token and the work bound to it belong to the owner's thread:
// the test that the owner lives, at each run, and the revocation are checked
// on it (platform/boucle/VerificateurSequence.h), so the flag needs no lock;
// the bound work holds the token's state by a counted reference, which
// outlives the owner.
//
// The owner revokes the token first thing in its destructor when that
// destructor may run the loop (a wait, the stop of a thread): a member token
// is revoked only after the destructor's body.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TJetonVie {
  struct TEtat {
    bool Vivant = true;
    QL_VERIFICATEUR_SEQUENCE(Sequence);

    bool EstVivant() const {
      QL_VERIFIER_SEQUENCE(Sequence);
      return Vivant;
    }
  };

 public:
  // Work bound to a token: calls AFonction with the arguments it gets while
  // the token lives, does nothing once it is revoked. Copyable when
  // AFonction is (a handler of a periodic timer), movable otherwise.
  template <class F>
  class TLie {
   public:
    TLie(std::shared_ptr<const TEtat> AEtat, F AFonction) : FEtat(std::move(AEtat)), FFonction(std::move(AFonction)) {}

    template <class... A>
    void operator()(A&&... AArguments) {
      if (FEtat->EstVivant()) static_cast<void>(FFonction(std::forward<A>(AArguments)...));
    }

   private:
    std::shared_ptr<const TEtat> FEtat;
    F FFonction;
  };

  TJetonVie() : FEtat(std::make_shared<TEtat>()) {}
  ~TJetonVie() { Revoquer(); }
  TJetonVie(const TJetonVie&) = delete;
  TJetonVie& operator=(const TJetonVie&) = delete;

  // From any thread: AFonction, bound to this token.
  template <class F>
  [[nodiscard]] TLie<std::decay_t<F>> Lier(F&& AFonction) const {
    return TLie<std::decay_t<F>>(FEtat, std::forward<F>(AFonction));
  }

  // The owner's thread: from now on no work bound to the token runs, nor
  // work bound later. Revoking twice changes nothing.
  void Revoquer() noexcept {
    QL_VERIFIER_SEQUENCE(FEtat->Sequence);
    FEtat->Vivant = false;
  }

  // The owner's thread: whether the token has not been revoked.
  [[nodiscard]] bool Vivant() const { return FEtat->EstVivant(); }

 private:
  std::shared_ptr<TEtat> FEtat;
};

}  // namespace ql
