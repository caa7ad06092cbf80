// Test helper of the services behind the server-process gate: a session of
// a chosen kind, standing for a user of a user base (or for the server
// administrator, or nobody), with an executable client's information of a
// chosen application kind.
//
//   const IPtr<TSessionUtilisateur> session =
//       test::SessionProcessusDeTest(gsClientExecutable, KAP_ServeurDonnees, std::make_unique<TQuiUTI>(gestion, ident));
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "data/sessions/InformationsSession.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"

namespace ql::test {

// AApplication without value: no client information.
inline IPtr<TSessionUtilisateur> SessionProcessusDeTest(TypeGenreSession AGenre,
                                                        std::optional<TypeGenreApplicationQuorlane> AApplication,
                                                        std::unique_ptr<TQui> AQui) {
  TCreationSessionUtilisateur creation;
  creation.Genre = AGenre;
  creation.Qui = std::move(AQui);
  const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
  if (AApplication) {
    TypeInformationsClientExecutable informations;
    informations.GenreApplication = *AApplication;
    session->AjouterExtension(IInformationsSessionClientExecutable::IID,
                              Creer<TInformationsSessionClientExecutable>(informations));
  }
  return session;
}

}  // namespace ql::test
