/*
 * Subscribes recording objects to the login event manager, raises events through its invokers and
 * compares what arrived. An invoker is looked up by event type, takes subscribers bound to an
 * object's address, and passes its call arguments on to them. One test follows two subscribers of
 * a single event through a normal call and a raising one; the other sends nine event types through
 * a shared template helper. The recorders are local variables, so an event must not be raised once
 * they are gone.
 */
#include "security/GestionEvenementsLogin.h"

#include <gtest/gtest.h>

#include <tuple>
#include <type_traits>
#include <vector>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_GestionEvenementsLogin {
namespace {

class TSuiviPIN {
 public:
  void Sur(const String& ANomCanal, const TGUID&, bool AConnexionDirecte, bool ASucces) {
    // Noted before the raise, so Recus also counts a call that ends in an exception; the count of
    // 2 for premier below depends on this order.
    Recus.push_back({ANomCanal, AConnexionDirecte, ASucces});
    if (Lever) throw Exception(u"refus");
  }
  struct TRecu {
    String Canal;
    bool Directe;
    bool Succes;
  };
  std::vector<TRecu> Recus;
  bool Lever = false;
};

// Every subscriber of an event receives it in order; the first one that
// raises stops the others and its exception reaches the notifier.
TEST(TGestionEvenementsLogin, MulticastsEachEventAndAbandonsOnTheFirstException) {
  const IPtr<IGestionEvenementsLogin> gestion = Creer<TGestionEvenementsLogin>();
  TSuiviPIN premier, second;
  const auto invocateur = gestion->GetGestionnaireInvocateurs().GetInvocateur<TEvenementVerificationCodePIN>();
  // The order of these two calls is the order of delivery, which is why a raise in premier can
  // keep the event from second.
  invocateur->AjouterAbonne(TEvenementVerificationCodePIN::De<&TSuiviPIN::Sur>(&premier));
  invocateur->AjouterAbonne(TEvenementVerificationCodePIN::De<&TSuiviPIN::Sur>(&second));
  // Asking again for the same event type gives the same invoker, so a notifier that looks it up
  // separately reaches the subscribers added here.
  EXPECT_EQ(gestion->GetGestionnaireInvocateurs().GetInvocateur<TEvenementVerificationCodePIN>(), invocateur);

  invocateur->Invocateur()(u"canal", TGUID{}, true, false);
  // Stops the test if nothing arrived, because the next lines read element 0.
  ASSERT_EQ(second.Recus.size(), 1u);
  EXPECT_EQ(second.Recus[0].Canal, u"canal");
  EXPECT_FALSE(second.Recus[0].Succes);

  premier.Lever = true;
  EXPECT_EQ(MessageLeve([&] { invocateur->Invocateur()(u"canal", TGUID{}, true, true); }), u"refus");
  // Both received the first event; the second event reached premier, which raised, and never got
  // to second: 2 against 1.
  EXPECT_EQ(premier.Recus.size(), 2u);
  EXPECT_EQ(second.Recus.size(), 1u);
  // Pins the numbers behind two results, so an insertion or a reordering in the enumeration that
  // shifts them is noticed.
  EXPECT_EQ(RRL_LoginOk, 0);
  EXPECT_EQ(RRL_UtilisateurNonRapproche, 14);
}

// Records the arguments of the events of type E it receives.
template <class E, class... A>
class TAbonneEvenement {
 public:
  // Takes exactly the parameter types A, references included, so that its address can be bound to
  // the event E.
  void Sur(A... AArguments) {
    Recus.emplace_back(AArguments...);
  }
  // Decayed types make the tuple hold copies: a const String& is stored as a String and stays
  // valid after the call that brought it.
  std::vector<std::tuple<std::decay_t<A>...>> Recus;
};

// A subscriber of E receives the arguments given to its invoker, in order.
template <class E, class... A, class... V>
void VerifierEvenement(IGestionEvenementsLogin& AGestion, V... AValeurs) {
  // Callers spell out E and the parameter types A, while V is deduced from the values; both packs
  // need the same length, since they are expanded together at the end.
  TAbonneEvenement<E, A...> abonne;
  const auto invocateur = AGestion.GetGestionnaireInvocateurs().GetInvocateur<E>();
  invocateur->AjouterAbonne(E::template De<&TAbonneEvenement<E, A...>::Sur>(&abonne));
  invocateur->Invocateur()(AValeurs...);
  // The invoker holds the address of abonne, which dies on return. The list is emptied before the
  // ASSERT, because a failing ASSERT leaves the function at once and would skip it.
  invocateur->ViderAbonnes();
  ASSERT_EQ(abonne.Recus.size(), 1u);
  // Each value is converted to its decayed parameter type first, so both sides are tuples of the
  // same types.
  EXPECT_EQ(abonne.Recus[0], std::make_tuple(std::decay_t<A>(AValeurs)...));
}

TEST(TGestionEvenementsLogin, EachOfTheNineEventsReachesItsSubscriberWithItsArguments) {
  const IPtr<IGestionEvenementsLogin> gestion = Creer<TGestionEvenementsLogin>();
  const TGUID a = QL_GUID("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
  const TGUID b = QL_GUID("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}");
  const String canal = u"canal 1";
  // The two GUIDs differ, so an event that delivered them in the wrong order would fail.
  VerifierEvenement<TEvenementInitialisationLoginServeur, const TGUID&, const TGUID&, const String&>(*gestion, a, b,
                                                                                                     canal);
  // 70000 does not fit in 16 bits: cut to that size it would arrive as 4464.
  VerifierEvenement<TEvenementReponseIdentificationServeur, const String&, const TGUID&, bool, uint8_t, uint32_t,
                    const String&, TypeResultatReponseLogin>(*gestion, canal, a, true, uint8_t{3}, uint32_t{70000},
                                                             String(u"Jean"), RRL_UtilisateurDesactive);
  VerifierEvenement<TEvenementReponseAuthentificationServeur, const String&, const TGUID&, bool,
                    TypeResultatReponseLogin>(*gestion, canal, b, false, RRL_MotDePasseIncorrect);
  VerifierEvenement<TEvenementVerificationCodePIN, const String&, const TGUID&, bool, bool>(*gestion, canal, a, true,
                                                                                            false);
  // The flags are the reverse of those in the call above, so an exchange of the two booleans shows
  // in either event.
  VerifierEvenement<TEvenementVerificationCodeReinitPIN, const String&, const TGUID&, bool, bool>(*gestion, canal, b,
                                                                                                  false, true);
  VerifierEvenement<TEvenementReponseLoginServeur, const TGUID&, const TGUID&, uint8_t, TypeStatutConnexion,
                    TypeResultatReponseLogin>(*gestion, a, b, uint8_t{2}, AutoriseConsult, RRL_TokenAuthExpire);
  VerifierEvenement<TEvenementAnnulationLoginServeur, const TGUID&>(*gestion, b);
  VerifierEvenement<TEvenementSignalementAbsencePasserelle, const TGUID&>(*gestion, a);
  VerifierEvenement<TEvenementSignalementSessionReloginAbsente, const TGUID&, const TGUID&>(*gestion, a, b);
}

}  // namespace
}  // namespace ql::test_GestionEvenementsLogin
