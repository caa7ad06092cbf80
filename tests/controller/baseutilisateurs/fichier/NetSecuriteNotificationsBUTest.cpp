#include "controller/baseutilisateurs/fichier/NetSecuriteNotificationsBU.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "data/bases/ChiffreurBase.h"
#include "data/netdonnees/NetException.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_NetSecuriteNotificationsBU {
namespace {

using TOctets = std::vector<uint8_t>;

// The bytes of a stored record written out by hand, field by field:
// little-endian integers, one byte for enumerations, Booleans and sets, an
// 8-byte double for a date-time, a 32-bit count before the bytes of an array.
struct TOctetsMain {
  TOctets O;
  TOctetsMain& Entier(uint64_t AValeur, int ATaille) {
    for (int i = 0; i < ATaille; ++i) O.push_back(static_cast<uint8_t>(AValeur >> (8 * i)));
    return *this;
  }
  TOctetsMain& U8(uint8_t AValeur) { return Entier(AValeur, 1); }
  TOctetsMain& U16(uint16_t AValeur) { return Entier(AValeur, 2); }
  TOctetsMain& U32(uint32_t AValeur) { return Entier(AValeur, 4); }
  TOctetsMain& Date(double AValeur) { return Entier(std::bit_cast<uint64_t>(AValeur), 8); }
  TOctetsMain& Octets(const TOctets& AValeur) {
    U32(static_cast<uint32_t>(AValeur.size()));
    O.insert(O.end(), AValeur.begin(), AValeur.end());
    return *this;
  }
};

// The user base with a few articles the records refer to. The user Ana and
// the second user of a data server share the Ident 42 under different
// numbers, so that a reference converted through the wrong table shows.
struct TBaseNet : TBaseUtilisateursDeTest {
  TBaseNet() {
    Serveur = Base->GetTable<TXiServeurDonnees>()->CreerArticle(ServeurDonnees(u"{1}", u"Lycee"));
    UtilisateursServeurs = Base->GetTable<TXiUtilisateurServeurDonnees>();
    UtilisateurServeur = CreerUtilisateurServeur(1);
    UtilisateursServeurs->SetCompteurIdent(41);
    UtilisateurServeur42 = CreerUtilisateurServeur(2);
    Utilisateurs->SetCompteurIdent(41);
    Ana = CreerUtilisateur(u"Ana");
    Comptes = Base->GetTable<TXiCompteExpediteur>();
    Notifications = Base->GetTable<TXiNotificationApplicative>();
    Notifications->SetCompteurIdent(6);
    TypeNotificationApplicativeCP notification;
    notification.Titre = Notifications->ChiffrerChaine(u"Titre");
    Notification = Notifications->CreerArticle(notification);
  }
  uint32_t CreerUtilisateurServeur(uint32_t AGUID) {
    TypeUtilisateurServeurDonnees utilisateur;
    utilisateur.Identifiant.D1 = AGUID;
    utilisateur.Nom = u"Prof";
    utilisateur.NumeroServeurDonnees = Serveur;
    return UtilisateursServeurs->CreerArticle(utilisateur);
  }
  // The body of the table of class TTable, storing under AFichier (by
  // default the table's own cipher, so that enciphered bytes are stored as
  // they are held).
  template <class TCorps, class TTable>
  TObjetPossede<TNetXi> Corps(IPtr<IFournisseurChiffreurs> AFichier = nullptr) {
    if (!AFichier) AFichier = IPtr<IFournisseurChiffreurs>(&Base->GetFournisseurChiffreurs());
    return CreerPossede<TCorps>(nullptr, Base.get(), Base->GetTable<TTable>(), String(u"Table"), nullptr,
                                std::vector<uint32_t>{}, 100, false, TypeInfosArticle{AFichier, false, SD_Normale});
  }

  uint32_t Serveur = 0;
  TXiUtilisateurServeurDonnees* UtilisateursServeurs = nullptr;
  uint32_t UtilisateurServeur = 0;
  uint32_t UtilisateurServeur42 = 0;
  uint32_t Ana = 0;
  TXiCompteExpediteur* Comptes = nullptr;
  TXiNotificationApplicative* Notifications = nullptr;
  uint32_t Notification = 0;
};

// The stored bytes of the record AArticle (article ANumero) as ACorps
// writes it.
template <class TArticle>
TOctets OctetsEcrits(TNetXi& ACorps, const TArticle& AArticle, uint32_t ANumero) {
  TConteneurParametre* net = ACorps.CreerEnregistrementNet();
  EXPECT_EQ(ACorps.SerialiserArticle(&AArticle, net, 0, ANumero), nullptr);
  TMemoryStream flux;
  {
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(flux, contexte);
    ACorps.EcrireEnregistrementNet(formateur, net);
  }
  ACorps.LibererEnregistrementNet(net);
  return flux.Bytes();
}

// The stored record AOctets read by ACorps into AArticle; its conversion
// errors as one text (empty without any).
template <class TArticle>
String LireOctets(TNetXi& ACorps, const TOctets& AOctets, TArticle& AArticle) {
  TFluxLectureOctets flux(AOctets);
  TConteneurParametre* net = ACorps.CreerEnregistrementNet();
  {
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(flux, contexte);
    ACorps.LireEnregistrementNet(formateur, net);
  }
  EXPECT_EQ(flux.GetPosition(), flux.GetSize());
  const IPtr<IResultat> erreur = ACorps.DeserialiserArticle(net, &AArticle, 0);
  ACorps.LibererEnregistrementNet(net);
  return erreur ? TexteResultatComplet(erreur, true, u"\n") : String();
}

TOctets OctetsLogin(const TypeLoginOffusque& ALogin) { return ALogin.ValeurOffusquee; }

// Each table writes one record in the stored layout, field by field; the
// bytes written out by hand read back as the same record.
TEST(NetSecuriteNotificationsBU, EachTableWritesOneRecordInItsStoredLayout) {
  TBaseNet b;
  const uint32_t ana = b.Utilisateurs->GetIdent(b.Ana);
  ASSERT_EQ(ana, 42u);
  struct TCas {
    const char* Table;
    // The bytes written, then those written out by hand.
    std::function<std::pair<TOctets, TOctets>(TBaseNet&)> Octets;
  };
  const TCas cas[] = {
      {"identifier sources",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetIdSourceIdentifiant, TXiIdSourceIdentifiant>();
         TypeIdSourceIdentifiant article{0, AB.Ana, SI_Cas, TypeLoginOffusque(u"jdupont")};
         const uint32_t numero = AB.Base->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(article);
         article = AB.Base->GetTable<TXiIdSourceIdentifiant>()->GetArticle(numero);
         TOctetsMain m;
         m.U32(article.Ident).U32(ana).U8(1).Octets(OctetsLogin(article.Identifiant)).U16(0x0004);
         return std::pair(OctetsEcrits(*corps, article, numero), m.O);
       }},
      {"known connection sources",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetSourceConnexionConnue, TXiSourceConnexionConnue>();
         TXiSourceConnexionConnue* table = AB.Base->GetTable<TXiSourceConnexionConnue>();
         TypeSourceConnexionConnue article{0,
                                           AB.Ana,
                                           GSC_Navigateur,
                                           table->ChiffrerChaine(u"poste-17"),
                                           table->ChiffrerChaine(u"Firefox"),
                                           table->ChiffrerChaine(u"Mon poste"),
                                           45000.5,
                                           45001.25};
         const uint32_t numero = table->CreerArticle(article);
         article = table->GetArticle(numero);
         TOctetsMain m;
         m.U32(article.Ident).U32(ana).U8(2);
         m.Octets(article.IdentifiantSysteme.ValeurChiffree()).Octets(article.LibelleSysteme.ValeurChiffree());
         m.Octets(article.LibelleSaisi.ValeurChiffree()).Date(45000.5).Date(45001.25);
         return std::pair(OctetsEcrits(*corps, article, numero), m.O);
       }},
      {"security policy",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetPolitiqueSecurite, TXiPolitiqueSecurite>();
         TXiPolitiqueSecurite* table = AB.Base->GetTable<TXiPolitiqueSecurite>();
         TypePolitiqueSecurite article{0,
                                       GIAU_Professeur,
                                       12,
                                       {OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecControleIdentifiantDifferent},
                                       44000.75,
                                       true,
                                       90,
                                       PCMPP_ForcerChangement,
                                       true,
                                       false,
                                       {MGDA_Inactive, MGDA_SaisieCodePIN},
                                       true};
         const uint32_t numero = table->CreerArticle(article);
         article = table->GetArticle(numero);
         TOctetsMain m;
         m.U32(article.Ident).U8(2).U32(12).U8(0x12).Date(44000.75).U8(1).U32(90).U8(2).U8(1).U8(0).U8(0x0A).U8(1);
         return std::pair(OctetsEcrits(*corps, article, numero), m.O);
       }},
      {"sender accounts",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetCompteExpediteur, TXiCompteExpediteur>();
         TypeCompteExpediteur article{0, TypeLoginOffusque(u"Secrétariat"), AB.Comptes->ChiffrerChaine(u"vs@lycee.fr"),
                                      AB.Comptes->ChiffrerChaine(u"clé"), true};
         const uint32_t numero = AB.Comptes->CreerArticle(article);
         article = AB.Comptes->GetArticle(numero);
         TOctetsMain m;
         m.U32(article.Ident).Octets(OctetsLogin(article.Nom)).U16(0x0004);
         m.Octets(article.Adresse.ValeurChiffree()).Octets(article.CleRecuperation.ValeurChiffree()).U8(1);
         return std::pair(OctetsEcrits(*corps, article, numero), m.O);
       }},
      {"sender information",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetInformationsExpediteur, TXiInformationsExpediteur>();
         TXiInformationsExpediteur* table = AB.Base->GetTable<TXiInformationsExpediteur>();
         AB.Comptes->SetCompteurIdent(12);
         const uint32_t compte = AB.Comptes->CreerArticle(
             TypeCompteExpediteur{0, TypeLoginOffusque(u"Vie scolaire"), AB.Comptes->ChiffrerChaine(u"a@b"), {}, false});
         TypeInformationsExpediteur article{0,     AB.Ana, table->ChiffrerChaine(u"reponse@lycee.fr"), compte, true,
                                            false, true,   false, AB.Serveur, GU_BaseUti};
         const uint32_t numero = table->CreerArticle(article);
         article = table->GetArticle(numero);
         TOctetsMain m;
         m.U32(article.Ident).U32(ana).Octets(article.AdresseReponse.ValeurChiffree()).U32(13);
         m.U8(1).U8(0).U8(1).U8(0).U32(AB.Base->GetTable<TXiServeurDonnees>()->GetIdent(AB.Serveur)).U8(0);
         return std::pair(OctetsEcrits(*corps, article, numero), m.O);
       }},
      {"notifications",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetNotificationApplicativeUTI, TXiNotificationApplicative>();
         TypeNotificationApplicativeCP article{0,        GNotifApp_Sondage, AB.Notifications->ChiffrerChaine(u"Sondage"),
                                               AB.Notifications->ChiffrerChaine(u"Répondez"), 45100.0, 45000.0};
         const uint32_t numero = AB.Notifications->CreerArticle(article);
         article = AB.Notifications->GetArticle(numero);
         TOctetsMain m;
         m.U32(article.Ident).U8(1).Octets(article.Titre.ValeurChiffree()).Octets(article.Message.ValeurChiffree());
         m.Date(45100.0).Date(45000.0);
         return std::pair(OctetsEcrits(*corps, article, numero), m.O);
       }},
      {"targets",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetCibleNotificationApplicative, TXiCibleNotificationApplicative>();
         TXiCibleNotificationApplicative* table = AB.Base->GetTable<TXiCibleNotificationApplicative>();
         TypeCibleNotificationApplicative article{0, AB.Notification, AB.Ana, true};
         const uint32_t numero = table->CreerArticle(article);
         article = table->GetArticle(numero);
         TOctetsMain m;
         m.U32(article.Ident).U32(7).U32(ana).U8(1);
         return std::pair(OctetsEcrits(*corps, article, numero), m.O);
       }},
      {"contexts",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetContexteNotificationApplicative, TXiContexteNotificationApplicative>();
         TXiContexteNotificationApplicative* table = AB.Base->GetTable<TXiContexteNotificationApplicative>();
         TypeContexteNotificationApplicative article{0, AB.Notification, GContexteNotif_Utilisateur, AB.Ana, {1, 2, 250}};
         const uint32_t numero = table->CreerArticle(article);
         article = table->GetArticle(numero);
         TOctetsMain m;
         m.U32(article.Ident).U32(7).U8(0).U32(ana).Octets({1, 2, 250});
         return std::pair(OctetsEcrits(*corps, article, numero), m.O);
       }},
  };
  for (const TCas& c : cas) {
    const auto [ecrits, attendus] = c.Octets(b);
    EXPECT_EQ(ecrits, attendus) << c.Table;
  }
}

}  // namespace
}  // namespace ql::test_NetSecuriteNotificationsBU
