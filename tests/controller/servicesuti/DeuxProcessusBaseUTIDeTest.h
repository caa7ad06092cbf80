// Test helpers of the two-process tests of the user base's services: one
// process serves a user base over TCP on 127.0.0.1, the other calls its
// services as a product's application or the console does.
//
// Serving side: a TExtremiteBaseUTIDeTest listening, a TBaseUTISurFichierDeTest
// on its interlocutor, and TServiceCiblesBaseUTIDeTest among its services when
// its callers follow the base's commands.
// Calling side:
//
//   test::TAppelantBaseUTIDeTest appelant(adresse, idServeur);
//   ASSERT_TRUE(appelant.Connecte);
//   appelant.Copie->CreerUtilisateurs({3, 2, 1});
//   appelant.SuivreCommandes();
//   appelant.OuvrirSessions({idSession});
//   const auto service = appelant.Service<IServiceX>();
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "security/secrets/Type_GestionDoubleAuthentification.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"

namespace ql::test {

// The channel key every process of these tests uses.
inline const std::vector<uint8_t> kCleCanalBaseUTIDeTest = {0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58};

// One TCP end of these tests, its calls waiting through the processes'
// interlocutors' wait.
struct TExtremiteBaseUTIDeTest : TExtremiteInterlocuteur {
  // Calls made from this end present the controller's client type.
  TExtremiteBaseUTIDeTest(IPtr<IPointDAttacheCanauxCommunication> APoint, uint32_t ARoles);
  // Calls made from this end present ATypeClient (an administration client,
  // say); ADescription: the end's identification record (nil: none).
  TExtremiteBaseUTIDeTest(IPtr<IPointDAttacheCanauxCommunication> APoint, uint32_t ARoles, uint32_t ATypeClient,
                          IPtr<IRefJsonObject> ADescription = nullptr);
};

// A user base on a real file whose current session is that of ASessions,
// enciphered with the fixed keys every process of these tests uses (as a
// copy holds the keys of the base it received), on AInterlocuteur.
struct TBaseUTISurFichierDeTest {
  TBaseUTISurFichierDeTest(const IPtr<IGestionSessionsUtilisateurs>& ASessions,
                           const IPtr<IInterlocuteur>& AInterlocuteur);
  ~TBaseUTISurFichierDeTest();
  TBaseUTISurFichierDeTest(const TBaseUTISurFichierDeTest&) = delete;
  TBaseUTISurFichierDeTest& operator=(const TBaseUTISurFichierDeTest&) = delete;

  // Creates AArticle under the Ident AIdent; committed.
  uint32_t CreerUtilisateur(uint32_t AIdent, const TypeUtilisateur& AArticle);
  // One user named "u<Ident>" per Ident, created in AIdents' order (the
  // first gets number 1); committed.
  void CreerUtilisateurs(const std::vector<uint32_t>& AIdents);
  uint32_t Numero(uint32_t AIdent) const { return Utilisateurs->ChercherNumeroParIdent(AIdent); }
  // The security policy of the administrative staff (the table's defaults)
  // with passwords of ATailleMin characters at least and the two-factor
  // modes AModes (the table's default when empty); committed.
  void CreerPolitiqueAdministrative(int32_t ATailleMin, TypeModesGestionDoubleAuthentification AModes = {});

  // Declares the controller's notifications of the user base on the base's
  // interlocutor; undone when the base goes.
  void DeclarerNotifications();
  // Journals the base's commands to the callers holding a copy (which then
  // follow every change) and declares the notifications, as a served base does.
  void DiffuserCommandesEtNotifications();

  tests::TFichierProfilsDeTest Fichier;
  IPtr<TNetBaseUTI> Base;
  TXiUtilisateur* Utilisateurs = nullptr;

 private:
  bool FNotificationsDeclarees = false;
};

// A session the serving process opens for the user of AIdent, as for a
// client program of kind AGenre (the console's by default) whose
// interlocutor is AIdInterlocuteur (the null identifier: none named).
IPtr<ISessionUtilisateur> SessionClientDeTest(TGestionSessionsUtilisateurs& ASessions, uint32_t AIdent,
                                              TypeGenreApplicationQuorlane AGenre = KAP_Client,
                                              const TGUID& AIdInterlocuteur = {});

// What the serving process does for its callers besides the user base's
// services: makes the caller a command target of the base, as the
// retrieval of the base does.
struct IServiceCiblesBaseUTIDeTest : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D2A61F8E-3C47-4B95-8E0A-5F1B72C4E9D6}");
  virtual void DevenirCible() = 0;
};
QL_SERVICE_INVOCABLE(IServiceCiblesBaseUTIDeTest, (DevenirCible))
// Open, as the retrieval of the base it stands for is to its callers.
QL_DROITS_SERVICE_INVOCABLE(IServiceCiblesBaseUTIDeTest, (DevenirCible, kDroitLibre))

class TServiceCiblesBaseUTIDeTest : public TImplemente<TServiceInvocable, IServiceCiblesBaseUTIDeTest> {
 public:
  TServiceCiblesBaseUTIDeTest(TListeProxiesServicesInvocables* AListe, TNetBaseUTI& ABase)
      : TImplemente(AListe), FBase(ABase) {}
  void DevenirCible() override;

 protected:
  void DeclarerProxies() override;

 private:
  TNetBaseUTI& FBase;
};

// The calling process's side: the image of the serving interlocutor, a
// session manager whose sessions stand for the server administrator of
// their ident, and a copy of the user base on the image, without users,
// whose serialisation context the descriptions and the annex data read from
// the image find. The serving side's proxies are loaded once connected.
class TAppelantBaseUTIDeTest {
 public:
  // ATypeClient: what the calls present; 0: the controller's client type.
  // ADescription: the calling end's identification record (nil: none).
  TAppelantBaseUTIDeTest(const std::string& AAdresse, const TGUID& AIdServeur, uint32_t ATypeClient = 0,
                         IPtr<IRefJsonObject> ADescription = nullptr);
  ~TAppelantBaseUTIDeTest();
  TAppelantBaseUTIDeTest(const TAppelantBaseUTIDeTest&) = delete;
  TAppelantBaseUTIDeTest& operator=(const TAppelantBaseUTIDeTest&) = delete;

  // The copy follows the serving base's modification commands: the caller
  // becomes a command target when the server offers IServiceCiblesBaseUTIDeTest.
  void SuivreCommandes();
  // Opens the sessions the server opened under these identifiers; the first
  // becomes current unless AActiverPremiere is false.
  void OuvrirSessions(const std::vector<TGUID>& ASessions, bool AActiverPremiere = true);
  void Activer(const TGUID& AIdSession) { Sessions->ActiverSession(AIdSession, true); }

  template <class I>
  IPtr<I> Service() const {
    return Image ? Image->GetServices()->GetService<I>() : nullptr;
  }
  // Runs passes of the calling end until APret (ADelai seconds at most).
  bool Pomper(const std::function<bool()>& APret, int ADelai = 60) { return Extremite.Pomper(APret, ADelai); }

  IPtr<TGestionSessionsUtilisateurs> Sessions;
  TExtremiteBaseUTIDeTest Extremite;
  bool Connecte = false;
  IPtr<IInterlocuteur> Image;
  std::optional<TBaseUTISurFichierDeTest> Copie;
};

}  // namespace ql::test
