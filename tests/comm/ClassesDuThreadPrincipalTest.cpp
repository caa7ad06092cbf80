// The communication classes that belong to the main thread stop the process
// when another thread calls them, once the main thread has used them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "comm/interlocuteurs/GestionDeconnexions.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/signalement/LimitationDemandeDePresence.h"
#include "comm/smtp/MethodeSmtpAsync.h"
#include "comm/tcp/CommunicationTcpClient.h"
#include "comm/tcp/VclCommTcp.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_ClassesDuThreadPrincipalComm {
namespace {

using test::SurUnAutreThread;

TEST(ClassesDuThreadPrincipal, ACallFromAnotherThreadStops) {
  const IPtr<TInterlocuteur> interlocuteur = Creer<TInterlocuteur>(0x2000);
  TCommunicationTcpServeur serveur(nullptr, nullptr);
  TCommunicationTcpClient client;
  TLimitationDemandeDePresence limitation;
  const IPtr<TGestionDeconnexions> deconnexions = Creer<TGestionDeconnexions>(nullptr);
  const IPtr<IMethodeEnvoiEMail> methodeSmtp = Creer<TMethodeSmtpAsync>(TypeParametresSmtp(), nullptr);

  struct TCas {
    const char* Nom;
    std::function<void()> Appel;
  };
  const TCas cas[] = {
      {"TInterlocuteur", [&] { interlocuteur->Activer(true); }},
      {"TCommunicationTcpServeur", [&] { serveur.SetDeconnecterClientsMorts(false); }},
      {"TCommunicationTcpClient", [&] { client.SetKeepAlive(false); }},
      {"TLimitationDemandeDePresence", [&] { static_cast<void>(limitation.AutoriserSignalerPresence()); }},
      {"TGestionDeconnexions", [&] { deconnexions->Vider(); }},
      {"TMethodeSmtpAsync", [&] { methodeSmtp->DemanderInterruption(u"arrêt"); }},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The main thread's use binds the object; a call from elsewhere stops.
    c.Appel();
    QL_EXPECT_MAUVAIS_THREAD(SurUnAutreThread(c.Appel), "thread [0-9]+\\.");
  }
}

}  // namespace
}  // namespace ql::test_ClassesDuThreadPrincipalComm
