/*
 * Takes one user session from creation to destruction with a tracer attached, then compares the
 * lines the tracer collected with the expected text. A stub filler stays waiting until the test
 * flips its flag, so creation and completion report different waiting counts. The lines are read
 * after the session is gone, because its destruction adds the last one.
 */
#include "data/sessions/ImplTraceurSessionsUtilisateurs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/invocation/sessions/I_RemplisseurSessionUtilisateur.h"
#include "framework/invocation/sessions/Qui.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"

namespace ql::test_ImplTraceurSessionsUtilisateurs {
namespace {

constexpr TGUID kIdSession = QL_GUID("{2F6A8C1E-5B3D-4E70-9A14-C8D2E6F0B3A5}");

// Concerns every session, fills nothing, and can fill once Pret.
class TRemplisseurAttendu : public TImplemente<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
 public:
  TRemplisseurAttendu() : TImplemente(true) {}
  bool ConcerneSession(const IPtr<ISessionUtilisateur>&) override { return true; }
  bool PeutRemplir(const IPtr<ISessionUtilisateur>&) override { return Pret; }
  void RemplirSession(const IPtr<ISessionUtilisateur>&) override { ++Remplissages; }
  bool Pret = false;
  int Remplissages = 0;
};

TEST(TraceurSessionsUtilisateurs, HearsEachEventOfASessionsLifeInOrder) {
  const IPtr<TTraceurSessionsUtilisateurs> traceur = Creer<TTraceurSessionsUtilisateurs>();
  const IPtr<TRemplisseurAttendu> remplisseur = Creer<TRemplisseurAttendu>();
  const String id = kIdSession.EnTexte();
  {
    // This inner block bounds the session's life: the last references to it end at the closing
    // brace, which produces the Destruction line.
    TCreationSessionUtilisateur creation;
    creation.Genre = gsClientExecutable;
    creation.IdSession = kIdSession;
    creation.Qui = std::make_unique<TQuiAdminServeur>(3);
    creation.Remplisseurs = {remplisseur};
    creation.Traceur = traceur;
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
    EXPECT_EQ(session->NombreRemplisseursEnAttente(), 1);
    // Pret was false during creation, so the filler was left waiting. Once it is true, the next
    // completion fills exactly once and the count falls from 1 to 0.
    remplisseur->Pret = true;
    session->CompleterRemplissage();
    EXPECT_EQ(remplisseur->Remplissages, 1);
    EXPECT_EQ(session->NombreRemplisseursEnAttente(), 0);
    session->Invalider(7, -2);
  }
  // The EnAttente lines end with the fillers still waiting at that stage, 1 then 0. The
  // Invalidation line repeats both arguments of Invalider, 7 and -2.
  EXPECT_EQ(traceur->Lignes(), (std::vector<String>{u"Creation " + id + u" 1", u"EnAttente " + id + u" creation 1",
                                                    u"EnAttente " + id + u" completion 0", u"Invalidation " + id + u" 7 -2",
                                                    u"Destruction " + id}));
}

}  // namespace
}  // namespace ql::test_ImplTraceurSessionsUtilisateurs
