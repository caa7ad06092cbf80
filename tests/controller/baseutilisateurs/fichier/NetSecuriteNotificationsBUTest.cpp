/*
 * Checks how the bodies of the security, sender and notification tables store their records and
 * read them back. TBaseNet supplies a user base with known Idents, and its Corps method builds a
 * body over one of its tables. OctetsEcrits takes an article through a net record to bytes,
 * LireOctets goes the other way, and TOctetsMain spells out the expected bytes, so both directions
 * are held against one layout. The tests then cover references turned from Ident to number, texts
 * passing between ciphers, whole tables loaded into a second base, the body chosen for a data
 * version, and oversized byte counts.
 */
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
  // Appends the ATaille low bytes of the value, the least significant first, so U16(0x0004) gives
  // 04 00. ATaille must not exceed 8, as a shift of 64 bits or more is undefined.
  TOctetsMain& Entier(uint64_t AValeur, int ATaille) {
    for (int i = 0; i < ATaille; ++i) O.push_back(static_cast<uint8_t>(AValeur >> (8 * i)));
    return *this;
  }
  TOctetsMain& U8(uint8_t AValeur) { return Entier(AValeur, 1); }
  TOctetsMain& U16(uint16_t AValeur) { return Entier(AValeur, 2); }
  TOctetsMain& U32(uint32_t AValeur) { return Entier(AValeur, 4); }
  // The bits of the double are stored as they are. A plain conversion to an integer would turn
  // 45000.5 into 45000 and lose the time of day.
  TOctetsMain& Date(double AValeur) { return Entier(std::bit_cast<uint64_t>(AValeur), 8); }
  // An empty array still takes four bytes, a count of zero, so the fields after it keep their
  // place.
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
  // The order matters: CreerUtilisateurServeur reads Serveur, so the data server must exist before
  // its users. The counters are moved just before the articles whose Ident the tests rely on.
  TBaseNet() {
    Serveur = Base->GetTable<TXiServeurDonnees>()->CreerArticle(ServeurDonnees(u"{1}", u"Lycee"));
    UtilisateursServeurs = Base->GetTable<TXiUtilisateurServeurDonnees>();
    UtilisateurServeur = CreerUtilisateurServeur(1);
    // An article takes the Ident after the counter, so 41 makes the next one 42. The same is done
    // for the users table below, which gives Ana the same Ident in another table.
    UtilisateursServeurs->SetCompteurIdent(41);
    UtilisateurServeur42 = CreerUtilisateurServeur(2);
    Utilisateurs->SetCompteurIdent(41);
    Ana = CreerUtilisateur(u"Ana");
    Comptes = Base->GetTable<TXiCompteExpediteur>();
    Notifications = Base->GetTable<TXiNotificationApplicative>();
    // The notification created below therefore gets Ident 7, the value the tests write as U32(7)
    // in targets and contexts.
    Notifications->SetCompteurIdent(6);
    TypeNotificationApplicativeCP notification;
    notification.Titre = Notifications->ChiffrerChaine(u"Titre");
    Notification = Notifications->CreerArticle(notification);
  }
  // AGUID goes into the first part of the identifier and keeps the two users apart, since they
  // share the same name and data server.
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
    // The body receives raw pointers to the base and to its table, so it must not be used once its
    // TBaseNet is gone. The tests declare their bodies after the base, so that they are destroyed
    // first.
    return CreerPossede<TCorps>(nullptr, Base.get(), Base->GetTable<TTable>(), String(u"Table"), nullptr,
                                std::vector<uint32_t>{}, 100, false, TypeInfosArticle{AFichier, false, SD_Normale});
  }

  // These are article numbers, as articles hold them in memory. A stored record holds Idents
  // instead, and the body converts between the two, which is why expected bytes use GetIdent or a
  // known Ident and never these fields directly.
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
  // Writing takes two steps: SerialiserArticle fills the net record and turns numbers into Idents,
  // then EcrireEnregistrementNet puts that record on the stream.
  TConteneurParametre* net = ACorps.CreerEnregistrementNet();
  // A null result means that the conversion met no error. EXPECT rather than ASSERT lets the
  // function go on to free the record and return its bytes.
  EXPECT_EQ(ACorps.SerialiserArticle(&AArticle, net, 0, ANumero), nullptr);
  TMemoryStream flux;
  {
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(flux, contexte);
    ACorps.EcrireEnregistrementNet(formateur, net);
  }
  // The record created above belongs to this function until it is handed back to the same body,
  // here after its last use.
  ACorps.LibererEnregistrementNet(net);
  return flux.Bytes();
}

// The stored record AOctets read by ACorps into AArticle; its conversion
// errors as one text (empty without any).
template <class TArticle>
String LireOctets(TNetXi& ACorps, const TOctets& AOctets, TArticle& AArticle) {
  // Mirrors OctetsEcrits: the bytes fill a net record first, and only then are its Idents looked
  // up in the base to fill the article.
  TFluxLectureOctets flux(AOctets);
  TConteneurParametre* net = ACorps.CreerEnregistrementNet();
  {
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(flux, contexte);
    ACorps.LireEnregistrementNet(formateur, net);
  }
  // The whole record must be consumed. Bytes left over would mean that the body reads a shorter
  // layout than the one written by hand, even if no field looked wrong.
  EXPECT_EQ(flux.GetPosition(), flux.GetSize());
  // An unknown reference does not throw: it comes back in the result, while the article keeps what
  // could be read. The net record is the source of this conversion, so it is freed afterwards.
  const IPtr<IResultat> erreur = ACorps.DeserialiserArticle(net, &AArticle, 0);
  ACorps.LibererEnregistrementNet(net);
  return erreur ? TexteResultatComplet(erreur, true, u"\n") : String();
}

// The held bytes of a login are what the record stores, so the expected bytes are taken from the
// article instead of being spelled out.
TOctets OctetsLogin(const TypeLoginOffusque& ALogin) { return ALogin.ValeurOffusquee; }

// What a body makes of one record: the bytes it writes, the errors of its
// reading of AAttendus (the bytes written out by hand), and the bytes it
// writes of the record so read.
struct TEssaiEnregistrement {
  TOctets Ecrits;
  TOctets Attendus;
  String ErreursLecture;
  TOctets Relus;
};
template <class TArticle>
TEssaiEnregistrement Essayer(TNetXi& ACorps, const TArticle& AArticle, uint32_t ANumero, TOctets AAttendus) {
  TEssaiEnregistrement essai{OctetsEcrits(ACorps, AArticle, ANumero), std::move(AAttendus), String(), TOctets()};
  // The article starts blank, so nothing of AArticle can hide a field that the reading forgets.
  TArticle lu{};
  // Reading starts from the bytes written by hand, not from those the body has just produced. An
  // error made alike in writing and reading would otherwise cancel out.
  essai.ErreursLecture = LireOctets(ACorps, essai.Attendus, lu);
  // Writing the read article again turns a silent loss into a difference: a field that was skipped
  // or swapped while reading changes these bytes.
  essai.Relus = OctetsEcrits(ACorps, lu, ANumero);
  return essai;
}

// Each table writes one record in the stored layout, field by field; the
// bytes written out by hand read back as the same record.
TEST(NetSecuriteNotificationsBU, EachTableWritesOneRecordInItsStoredLayout) {
  // One base serves all the cases, so articles and Idents pile up from one to the next. The cases
  // therefore take the Ident from the article they have just created instead of assuming it is 1.
  TBaseNet b;
  const uint32_t ana = b.Utilisateurs->GetIdent(b.Ana);
  ASSERT_EQ(ana, 42u);
  struct TCas {
    const char* Table;
    std::function<TEssaiEnregistrement(TBaseNet&)> Essai;
  };
  const TCas cas[] = {
      {"identifier sources",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetIdSourceIdentifiant, TXiIdSourceIdentifiant>();
         TypeIdSourceIdentifiant article{0, AB.Ana, SI_Cas, TypeLoginOffusque(u"jdupont")};
         const uint32_t numero = AB.Base->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(article);
         // The article is read back because the Ident is given by the table at creation. The local
         // copy still has 0, which would make the expected bytes wrong.
         article = AB.Base->GetTable<TXiIdSourceIdentifiant>()->GetArticle(numero);
         TOctetsMain m;
         // The user is stored as Ident 42, not as the number held in the article. The login's
         // bytes are followed by a two-byte value, 04 00 on the stream.
         m.U32(article.Ident).U32(ana).U8(1).Octets(OctetsLogin(article.Identifiant)).U16(0x0004);
         return Essayer(*corps, article, numero, m.O);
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
         // Both dates have fractions that a double holds exactly, a half and a quarter, so
         // comparing the bytes is free of rounding. Different values also show an exchange of the
         // two.
         m.Octets(article.LibelleSaisi.ValeurChiffree()).Date(45000.5).Date(45001.25);
         return Essayer(*corps, article, numero, m.O);
       }},
      {"security policy",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetPolitiqueSecurite, TXiPolitiqueSecurite>();
         TXiPolitiqueSecurite* table = AB.Base->GetTable<TXiPolitiqueSecurite>();
         // The maximum age of 90 is not 365, the one value that changes when a policy is read, so
         // the record can come back byte for byte.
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
         // A set is stored with one bit for each member present: the two password options give
         // 0x12, bits 1 and 4, and the two modes give 0x0A, bits 1 and 3.
         m.U32(article.Ident).U8(2).U32(12).U8(0x12).Date(44000.75).U8(1).U32(90).U8(2).U8(1).U8(0).U8(0x0A).U8(1);
         return Essayer(*corps, article, numero, m.O);
       }},
      {"sender accounts",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetCompteExpediteur, TXiCompteExpediteur>();
         TypeCompteExpediteur article{0, TypeLoginOffusque(u"Secrétariat"), AB.Comptes->ChiffrerChaine(u"vs@lycee.fr"),
                                      AB.Comptes->ChiffrerChaine(u"clé"), true};
         const uint32_t numero = AB.Comptes->CreerArticle(article);
         article = AB.Comptes->GetArticle(numero);
         TOctetsMain m;
         // The name is a login and is stored as it is held, unlike the address and the recovery
         // key, which are enciphered texts and go through the ciphers.
         m.U32(article.Ident).Octets(OctetsLogin(article.Nom)).U16(0x0004);
         m.Octets(article.Adresse.ValeurChiffree()).Octets(article.CleRecuperation.ValeurChiffree()).U8(1);
         return Essayer(*corps, article, numero, m.O);
       }},
      {"sender information",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetInformationsExpediteur, TXiInformationsExpediteur>();
         TXiInformationsExpediteur* table = AB.Base->GetTable<TXiInformationsExpediteur>();
         // With the counter at 12 the account gets Ident 13, the value expected in the record
         // below. An Ident far from the account's number shows at once if the number were stored
         // in its place.
         AB.Comptes->SetCompteurIdent(12);
         const uint32_t compte = AB.Comptes->CreerArticle(TypeCompteExpediteur{
             0, TypeLoginOffusque(u"Vie scolaire"), AB.Comptes->ChiffrerChaine(u"a@b"), {}, false});
         // The four Booleans alternate between true and false, so an exchange of two neighbours
         // would show in the bytes.
         TypeInformationsExpediteur article{
             0, AB.Ana, table->ChiffrerChaine(u"reponse@lycee.fr"), compte, true, false, true, false, AB.Serveur,
             GU_BaseUti};
         const uint32_t numero = table->CreerArticle(article);
         article = table->GetArticle(numero);
         TOctetsMain m;
         m.U32(article.Ident).U32(ana).Octets(article.AdresseReponse.ValeurChiffree()).U32(13);
         // The data server is stored as an Ident as well. The last byte is the user's kind, which
         // comes long after the user's Ident although it decides which table that Ident belongs
         // to.
         m.U8(1).U8(0).U8(1).U8(0).U32(AB.Base->GetTable<TXiServeurDonnees>()->GetIdent(AB.Serveur)).U8(0);
         return Essayer(*corps, article, numero, m.O);
       }},
      {"notifications",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetNotificationApplicativeUTI, TXiNotificationApplicative>();
         TypeNotificationApplicativeCP article{0,
                                               GNotifApp_Sondage,
                                               AB.Notifications->ChiffrerChaine(u"Sondage"),
                                               AB.Notifications->ChiffrerChaine(u"Répondez"),
                                               45100.0,
                                               45000.0};
         const uint32_t numero = AB.Notifications->CreerArticle(article);
         article = AB.Notifications->GetArticle(numero);
         TOctetsMain m;
         m.U32(article.Ident).U8(1).Octets(article.Titre.ValeurChiffree()).Octets(article.Message.ValeurChiffree());
         // The expiry date is stored before the creation date. The later date coming first is thus
         // intended.
         m.Date(45100.0).Date(45000.0);
         return Essayer(*corps, article, numero, m.O);
       }},
      {"targets",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetCibleNotificationApplicative, TXiCibleNotificationApplicative>();
         TXiCibleNotificationApplicative* table = AB.Base->GetTable<TXiCibleNotificationApplicative>();
         TypeCibleNotificationApplicative article{0, AB.Notification, AB.Ana, true};
         const uint32_t numero = table->CreerArticle(article);
         article = table->GetArticle(numero);
         TOctetsMain m;
         // The 7 is the Ident of the notification made by the TBaseNet constructor, and ana is 42.
         // Neither is the number held in the article.
         m.U32(article.Ident).U32(7).U32(ana).U8(1);
         return Essayer(*corps, article, numero, m.O);
       }},
      {"contexts",
       [&](TBaseNet& AB) {
         auto corps = AB.Corps<TNetContexteNotificationApplicative, TXiContexteNotificationApplicative>();
         TXiContexteNotificationApplicative* table = AB.Base->GetTable<TXiContexteNotificationApplicative>();
         TypeContexteNotificationApplicative article{
             0, AB.Notification, GContexteNotif_Utilisateur, AB.Ana, {1, 2, 250}};
         const uint32_t numero = table->CreerArticle(article);
         article = table->GetArticle(numero);
         TOctetsMain m;
         // The kind byte 0 marks a user context, so the reference after it is a user's Ident. The
         // payload is a count of 3 followed by 01 02 FA.
         m.U32(article.Ident).U32(7).U8(0).U32(ana).Octets({1, 2, 250});
         return Essayer(*corps, article, numero, m.O);
       }},
  };
  for (const TCas& c : cas) {
    const TEssaiEnregistrement essai = c.Essai(b);
    // The three checks part the causes: the first fails on writing, the second on a conversion
    // error, the third on a field that was read wrongly without any error.
    EXPECT_EQ(essai.Ecrits, essai.Attendus) << c.Table;
    EXPECT_EQ(essai.ErreursLecture, u"") << c.Table;
    EXPECT_EQ(essai.Relus, essai.Attendus) << c.Table;
  }
}

// A stored policy whose maximum age is DureeMaximum days.
TOctets OctetsPolitique(int32_t ADureeMaximum) {
  TOctetsMain m;
  // The fields before the maximum age take 4 + 1 + 4 + 1 + 8 + 1 = 19 bytes, so the age fills
  // bytes 19 to 22 of a 28-byte record.
  m.U32(3).U8(1).U32(8).U8(0).Date(0).U8(0).U32(static_cast<uint32_t>(ADureeMaximum)).U8(0).U8(0).U8(0).U8(0).U8(0);
  return m.O;
}

TEST(NetSecuriteNotificationsBU, AYearsMaximumPasswordAgeReadsAsFiftyTwoWeeksAndOtherAgesStay) {
  TBaseNet b;
  auto corps = b.Corps<TNetPolitiqueSecurite, TXiPolitiqueSecurite>();
  // The stored 365 alone is replaced, by 372. Its neighbours 364 and 366 stay, which shows an
  // exact match and not a threshold, and 0 stays 0.
  const std::pair<int32_t, int32_t> cas[] = {{365, 372}, {366, 366}, {364, 364}, {0, 0}};
  for (const auto& [stockee, lue] : cas) {
    TypePolitiqueSecurite politique;
    EXPECT_EQ(LireOctets(*corps, OctetsPolitique(stockee), politique), u"") << stockee;
    EXPECT_EQ(politique.DureeMaximumMotDePasse, lue) << stockee;
    EXPECT_EQ(politique.GenreIndividuAuthentifiable, GIAU_Administratif) << stockee;
  }
}

// A stored sender information of Ident 5 for the user AIdentUtilisateur of
// kind AGenre, by default for account Ident 1 on data server Ident 1.
TOctets OctetsInformations(uint32_t AIdentUtilisateur, uint8_t AGenre, uint32_t AIdentCompte = 1,
                           uint32_t AIdentServeur = 1) {
  TOctetsMain m;
  // The reply address is empty, so the record needs no cipher and its bytes can be compared
  // whatever keys the base has.
  m.U32(5).U32(AIdentUtilisateur).Octets({}).U32(AIdentCompte).U8(0).U8(0).U8(1).U8(0).U32(AIdentServeur).U8(AGenre);
  return m.O;
}

// The same stored Ident 42 designates the user Ana in the users table and
// another record among the users of data servers: the kind chooses, and a
// kind without a table leaves the field unconverted without an error.
TEST(NetSecuriteNotificationsBU, TheSenderInformationsUserIsResolvedThroughTheTableItsKindChooses) {
  TBaseNet b;
  ASSERT_EQ(b.UtilisateursServeurs->GetIdent(b.UtilisateurServeur42), 42u);
  ASSERT_NE(b.Ana, b.UtilisateurServeur42);
  // This account gets Ident 1, the default account of OctetsInformations. Without it the account
  // would be reported as unknown and the check for an empty error text would fail.
  b.Comptes->CreerArticle(TypeCompteExpediteur{0, TypeLoginOffusque(u"Compte"), {}, {}, false});
  auto corps = b.Corps<TNetInformationsExpediteur, TXiInformationsExpediteur>();
  struct TCas {
    uint8_t Genre;
    uint32_t Numero;
  };
  // Ident 42 leads to a different article for each of the first two kinds. The value 2 has no
  // table, so the number stays 0 while the kind itself is kept.
  const TCas cas[] = {{GU_BaseUti, b.Ana}, {GU_ServeurDonnees, b.UtilisateurServeur42}, {2, 0}};
  for (const TCas& c : cas) {
    TypeInformationsExpediteur informations;
    EXPECT_EQ(LireOctets(*corps, OctetsInformations(42, c.Genre), informations), u"") << int(c.Genre);
    EXPECT_EQ(informations.NumeroUtilisateur, c.Numero) << int(c.Genre);
    EXPECT_EQ(static_cast<uint8_t>(informations.GenreUtilisateur), c.Genre);
    // Written back through the same table: the same Ident (none for the
    // kind without a table).
    EXPECT_EQ(OctetsEcrits(*corps, informations, 1), OctetsInformations(c.Genre < 2 ? 42 : 0, c.Genre)) << int(c.Genre);
  }
}

TEST(NetSecuriteNotificationsBU, AUserContextIsResolvedThroughTheUsersTable) {
  TBaseNet b;
  auto corps = b.Corps<TNetContexteNotificationApplicative, TXiContexteNotificationApplicative>();
  TOctetsMain m;
  // Both references are Idents: 7 for the notification and 42 for the user. A user of a data
  // server also has Ident 42, so finding Ana below proves that the users table was searched.
  m.U32(4).U32(7).U8(GContexteNotif_Utilisateur).U32(42).Octets({9});
  TypeContexteNotificationApplicative contexte;
  EXPECT_EQ(LireOctets(*corps, m.O, contexte), u"");
  EXPECT_EQ(contexte.NumeroContexte, b.Ana);
  EXPECT_EQ(contexte.NumeroNotificationApplicative, b.Notification);
  EXPECT_EQ(contexte.Info, TOctets{9});
}

// A reference the base does not know reads as 0, with a conversion error
// that names the table being read, the table referred to and the Ident; the
// rest of the record is read.
TEST(NetSecuriteNotificationsBU, AnUnknownReferenceReadsAsZeroWithAConversionError) {
  // The cases can share this base because they read into local articles and create nothing in it.
  TBaseNet b;
  struct TCas {
    const char* Nom;
    // The errors of the reading, the number read and the text expected.
    std::function<std::pair<String, uint32_t>(TBaseNet&)> Lire;
    const char16_t* Erreur;
    const char16_t* Table;
  };
  const TCas cas[] = {
      {"identifier source's user",
       [](TBaseNet& AB) {
         auto corps = AB.Corps<TNetIdSourceIdentifiant, TXiIdSourceIdentifiant>();
         TOctetsMain m;
         m.U32(3).U32(99).U8(SI_Saml).Octets(TypeLoginOffusque(u"x").ValeurOffusquee).U16(4);
         TypeIdSourceIdentifiant article;
         const String erreurs = LireOctets(*corps, m.O, article);
         // The source follows the unknown user in the record, so finding it intact shows that the
         // failed reference did not stop or shift the reading.
         EXPECT_EQ(article.SourceIdentifiant, SI_Saml);
         return std::pair(erreurs, article.NumeroUtilisateur);
       },
       u"Article inexistant TXiUtilisateur - IDENT = 99", u"TXiIdSourceIdentifiant"},
      {"sender information's account",
       [](TBaseNet& AB) {
         auto corps = AB.Corps<TNetInformationsExpediteur, TXiInformationsExpediteur>();
         TypeInformationsExpediteur article;
         const String erreurs = LireOctets(*corps, OctetsInformations(42, GU_BaseUti, 77), article);
         // The user's Ident 42 is known, so only the account is lost. The error on one reference
         // leaves the others converted.
         EXPECT_EQ(article.NumeroUtilisateur, AB.Ana);
         return std::pair(erreurs, article.NumeroCompteExpediteur);
       },
       u"Article inexistant TXiCompteExpediteur - IDENT = 77", u"TXiInformationsExpediteur"},
      {"sender information's data server, mandatory",
       [](TBaseNet& AB) {
         auto corps = AB.Corps<TNetInformationsExpediteur, TXiInformationsExpediteur>();
         TypeInformationsExpediteur article;
         // A data server Ident of 0 is looked up like any other and reported, so it does not pass
         // for an absent reference.
         const String erreurs = LireOctets(*corps, OctetsInformations(42, GU_BaseUti, 1, 0), article);
         return std::pair(erreurs, article.NumeroServeurDonnees);
       },
       u"Article inexistant TXiServeurDonnees - IDENT = 0", u"TXiInformationsExpediteur"},
      {"target's notification",
       [](TBaseNet& AB) {
         auto corps = AB.Corps<TNetCibleNotificationApplicative, TXiCibleNotificationApplicative>();
         TOctetsMain m;
         // The user and the read flag come after the unknown notification 98 and must still be
         // right, as the checks below require.
         m.U32(2).U32(98).U32(42).U8(1);
         TypeCibleNotificationApplicative article;
         const String erreurs = LireOctets(*corps, m.O, article);
         EXPECT_EQ(article.NumeroUtilisateur, AB.Ana);
         EXPECT_TRUE(article.Lu);
         return std::pair(erreurs, article.NumeroNotificationApplicative);
       },
       u"Article inexistant TXiNotificationApplicative - IDENT = 98", u"TXiCibleNotificationApplicative"},
      {"context's user",
       [](TBaseNet& AB) {
         auto corps = AB.Corps<TNetContexteNotificationApplicative, TXiContexteNotificationApplicative>();
         TOctetsMain m;
         m.U32(4).U32(7).U8(GContexteNotif_Utilisateur).U32(97).Octets({});
         TypeContexteNotificationApplicative article;
         const String erreurs = LireOctets(*corps, m.O, article);
         // The notification's Ident 7 is known and converted, although the user's Ident 97 in the
         // same record is not.
         EXPECT_EQ(article.NumeroNotificationApplicative, AB.Notification);
         return std::pair(erreurs, article.NumeroContexte);
       },
       u"Article inexistant TXiUtilisateur - IDENT = 97", u"TXiContexteNotificationApplicative"},
  };
  for (const TCas& c : cas) {
    const auto [erreurs, numero] = c.Lire(b);
    EXPECT_EQ(numero, 0u) << c.Nom;
    // The text is searched instead of compared whole, because it joins the message about the
    // missing article with the one that names the table being read, and a record may report
    // several references.
    EXPECT_NE(erreurs.find(c.Erreur), String::npos) << c.Nom << ": " << StringVersUtf8(erreurs);
    EXPECT_NE(erreurs.find(String(u"Erreur conversion désérialisation ") + c.Table), String::npos) << c.Nom;
  }
}

// Enciphered texts are stored under the file's cipher: a base with other
// keys reading the file with that cipher holds them under its own, and
// deciphers the clear texts.
TEST(NetSecuriteNotificationsBU, EncipheredTextsReadBackToTheirClearValueUnderTheReadingBasesKeys) {
  // Three ciphers take part: the one of the file, shared by both bodies, and those of the two
  // bases, which have their own keys. A text is carried from the writer's to the file's, and on
  // reading from the file's to the reader's.
  const IPtr<IFournisseurChiffreurs> fichier = Creer<TChiffreurBaseNetBase>();
  TBaseNet ecrivain;
  TBaseNet lecteur;
  auto corpsEcrivain = ecrivain.Corps<TNetCompteExpediteur, TXiCompteExpediteur>(fichier);
  auto corpsLecteur = lecteur.Corps<TNetCompteExpediteur, TXiCompteExpediteur>(fichier);
  const TypeCompteExpediteur compte{7, TypeLoginOffusque(u"Secrétariat"),
                                    ecrivain.Comptes->ChiffrerChaine(u"vie.scolaire@lycée.fr"),
                                    ecrivain.Comptes->ChiffrerChaine(u"clé de récupération"), true};
  const TOctets octets = OctetsEcrits(*corpsEcrivain, compte, 1);
  const TOctets enMemoire = compte.Adresse.ValeurChiffree();
  // Not finding the held bytes in the record shows that the address was enciphered anew for the
  // file. The address must not be empty here, as std::search finds an empty sequence at the very
  // beginning.
  EXPECT_EQ(std::search(octets.begin(), octets.end(), enMemoire.begin(), enMemoire.end()), octets.end())
      << "the table's bytes were stored as they are held";

  TypeCompteExpediteur lu;
  EXPECT_EQ(LireOctets(*corpsLecteur, octets, lu), u"");
  // The table of the reading base deciphers the text. That works because the body has put it under
  // this base's own cipher, not left it under the file's.
  EXPECT_EQ(lecteur.Comptes->DechiffrerChaine(lu.Adresse), u"vie.scolaire@lycée.fr");
  EXPECT_EQ(lecteur.Comptes->DechiffrerChaine(lu.CleRecuperation), u"clé de récupération");
  EXPECT_EQ(lu.Nom.GetValeur(), u"Secrétariat");
  EXPECT_EQ(lu.Nom.ModeComparaison, TCompareOptions{coIgnoreCase});
  EXPECT_TRUE(lu.EstPartage);
  // An empty text stays empty.
  TypeCompteExpediteur sansCle = compte;
  sansCle.CleRecuperation = TypeChaineChiffree();
  // lu still holds the key from the previous reading, so finding it empty afterwards shows that an
  // empty text replaces an older value and is not just skipped.
  EXPECT_EQ(LireOctets(*corpsLecteur, OctetsEcrits(*corpsEcrivain, sansCle, 1), lu), u"");
  EXPECT_TRUE(lu.CleRecuperation.IsEmpty());
}

// Every body written as a whole and read into another base with other keys
// (the way a file is loaded, each record's texts moved out of it): the
// records, their references and their clear texts come back, and a policy
// of a year reads as 372 days.
TEST(NetSecuriteNotificationsBU, TheTablesWrittenAsAWholeLoadIntoABaseWithOtherKeys) {
  const IPtr<IFournisseurChiffreurs> fichier = Creer<TChiffreurBaseNetBase>();
  struct TBaseAvecCorps {
    // The order is part of the test. Accounts and notifications come before the sender
    // information, targets and contexts that refer to them, because a reference is looked up in
    // the table as it stands when the record is read. The users and data servers are not written;
    // the constructor of TBaseNet creates them alike in both bases.
    explicit TBaseAvecCorps(const IPtr<IFournisseurChiffreurs>& AFichier) {
      Corps.push_back(B.Corps<TNetCompteExpediteur, TXiCompteExpediteur>(AFichier));
      Corps.push_back(B.Corps<TNetNotificationApplicativeUTI, TXiNotificationApplicative>(AFichier));
      Corps.push_back(B.Corps<TNetIdSourceIdentifiant, TXiIdSourceIdentifiant>(AFichier));
      Corps.push_back(B.Corps<TNetSourceConnexionConnue, TXiSourceConnexionConnue>(AFichier));
      Corps.push_back(B.Corps<TNetPolitiqueSecurite, TXiPolitiqueSecurite>(AFichier));
      Corps.push_back(B.Corps<TNetInformationsExpediteur, TXiInformationsExpediteur>(AFichier));
      Corps.push_back(B.Corps<TNetCibleNotificationApplicative, TXiCibleNotificationApplicative>(AFichier));
      Corps.push_back(B.Corps<TNetContexteNotificationApplicative, TXiContexteNotificationApplicative>(AFichier));
    }
    // B is declared before Corps so that it is built first and destroyed last, as the bodies point
    // into it.
    TBaseNet B;
    std::vector<TObjetPossede<TNetXi>> Corps;
  };
  TBaseAvecCorps source(fichier);
  TBaseNet& s = source.B;
  const uint32_t compte = s.Comptes->CreerArticle(
      TypeCompteExpediteur{0, TypeLoginOffusque(u"Direction"), s.Comptes->ChiffrerChaine(u"direction@lycee.fr"),
                           s.Comptes->ChiffrerChaine(u"clé"), false});
  TypeNotificationApplicativeCP notification;
  notification.Message = s.Notifications->ChiffrerChaine(u"Cours déplacé");
  // The constructor has already used Ident 7, so this notification gets 8, the Ident searched for
  // after the load.
  s.Notifications->CreerArticle(notification);
  s.Base->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(
      TypeIdSourceIdentifiant{0, s.Ana, SI_LDap, TypeLoginOffusque(u"ana.dupont")});
  TXiSourceConnexionConnue* sources = s.Base->GetTable<TXiSourceConnexionConnue>();
  sources->CreerArticle(TypeSourceConnexionConnue{0, s.Ana, GSC_ApplicationMobile, sources->ChiffrerChaine(u"id"),
                                                  sources->ChiffrerChaine(u"Téléphone"), {}, 1.5, 2.5});
  TypePolitiqueSecurite politique;
  politique.GenreIndividuAuthentifiable = GIAU_Eleve;
  // This value is stored as 365 and changed by the reading, so the source keeps 365 while the
  // loaded policy has 372.
  politique.DureeMaximumMotDePasse = 365;
  s.Base->GetTable<TXiPolitiqueSecurite>()->CreerArticle(politique);
  TXiInformationsExpediteur* informations = s.Base->GetTable<TXiInformationsExpediteur>();
  TypeInformationsExpediteur information = informations->NouveauContenu();
  information.NumeroCompteExpediteur = compte;
  information.NumeroServeurDonnees = s.Serveur;
  // Ana has the same Ident 42 in the users table. Only the kind set on the next line sends the
  // reading to the right article.
  information.NumeroUtilisateur = s.UtilisateurServeur42;
  information.GenreUtilisateur = GU_ServeurDonnees;
  information.AdresseReponse = informations->ChiffrerChaine(u"reponse@lycee.fr");
  informations->CreerArticle(information);
  s.Base->GetTable<TXiCibleNotificationApplicative>()->CreerArticle(
      TypeCibleNotificationApplicative{0, s.Notification, s.Ana, false});
  s.Base->GetTable<TXiContexteNotificationApplicative>()->CreerArticle(
      TypeContexteNotificationApplicative{0, s.Notification, GContexteNotif_Utilisateur, s.Ana, {4, 5}});

  TMemoryStream flux;
  {
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(flux, contexte);
    // The bodies follow one another on a single stream, so the other base must read them in the
    // same order.
    for (const TObjetPossede<TNetXi>& corps : source.Corps) corps->Serialiser(formateur, TFSTout::Classe());
  }
  TBaseAvecCorps lue(fichier);
  TBaseNet& l = lue.B;
  // The constructor has given this base its own notification 7. It is removed so that the one
  // found under Ident 7 after the load can only come from the stream.
  l.Notifications->SupprimerArticles(std::vector<uint32_t>{l.Notification});
  // The stream stands at its end after the writing; without this the first body would find nothing
  // to read.
  flux.SetPosition(0);
  {
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(flux, contexte);
    for (const TObjetPossede<TNetXi>& corps : lue.Corps) corps->Deserialiser(formateur, TFSTout::Classe());
  }
  // One body reading too much or too little would shift those after it, and the final position
  // would no longer match the size.
  EXPECT_EQ(flux.GetPosition(), flux.GetSize());

  for (size_t i = 0; i < source.Corps.size(); ++i) {
    EXPECT_EQ(lue.Corps[i]->GetTable()->GetNbArticles(), source.Corps[i]->GetTable()->GetNbArticles()) << i;
    // The Ident counter must come back with the records. The notifications have reached 8 in the
    // source but 7 in the new base, so without the stored counter the next article would reuse an
    // Ident.
    EXPECT_EQ(lue.Corps[i]->GetTable()->GetCompteurIdent(), source.Corps[i]->GetTable()->GetCompteurIdent()) << i;
  }
  const TypeCompteExpediteur compteLu = l.Comptes->GetArticle(l.Comptes->ChercherNumeroParIdent(1));
  EXPECT_EQ(l.Comptes->DechiffrerChaine(compteLu.Adresse), u"direction@lycee.fr");
  EXPECT_EQ(compteLu.Nom.GetValeur(), u"Direction");
  const TypeNotificationApplicativeCP notificationLue =
      l.Notifications->GetArticle(l.Notifications->ChercherNumeroParIdent(8));
  EXPECT_EQ(l.Notifications->DechiffrerChaine(notificationLue.Message), u"Cours déplacé");
  // The login was stored as "ana.dupont", so finding it in another case shows that its
  // case-insensitive comparison survives the load.
  EXPECT_EQ(l.Base->GetTable<TXiIdSourceIdentifiant>()->GetNumeroUtilisateur(SI_LDap, TypeLoginOffusque(u"ANA.dupont")),
            l.Ana);
  TXiSourceConnexionConnue* sourcesLues = l.Base->GetTable<TXiSourceConnexionConnue>();
  // The search uses the text enciphered under the reading base's own cipher, so it would miss a
  // record whose text had stayed under another one.
  EXPECT_NE(sourcesLues->ChercherNumero(l.Ana, GSC_ApplicationMobile, sourcesLues->ChiffrerChaine(u"id")), 0u);
  TXiPolitiqueSecurite* politiques = l.Base->GetTable<TXiPolitiqueSecurite>();
  EXPECT_EQ(politiques->GetPolitiqueParGenre(GIAU_Eleve).DureeMaximumMotDePasse, 372);
  TXiInformationsExpediteur* informationsLues = l.Base->GetTable<TXiInformationsExpediteur>();
  // The search uses the number that the user has in this base. Had the Ident been resolved through
  // the users table, the list would be empty and the ASSERT would stop before the first element is
  // read.
  const std::vector<uint32_t> parUtilisateur =
      informationsLues->GetNumerosParUtilisateur(l.UtilisateurServeur42, GU_ServeurDonnees);
  ASSERT_EQ(parUtilisateur.size(), 1u);
  EXPECT_EQ(informationsLues->DechiffrerChaine(informationsLues->GetArticle(parUtilisateur[0]).AdresseReponse),
            u"reponse@lycee.fr");
  // Both ends of the link are checked: the notification is found by its stored Ident 7, and its
  // one target must be Ana's number in this base.
  EXPECT_EQ(l.Base->GetTable<TXiCibleNotificationApplicative>()->GetUtilisateursDeNotification(
                l.Notifications->ChercherNumeroParIdent(7)),
            std::vector<uint32_t>{l.Ana});
  EXPECT_EQ(l.Base->GetTable<TXiContexteNotificationApplicative>()->GetNumerosParUtilisateur(l.Ana).size(), 1u);
}

// Each instantiator gives the body of the data version read, under the
// table's stored name, or none below the table's first version; the files
// before 8.0.6 get the older notification body, which reads the same layout.
TEST(NetSecuriteNotificationsBU, EachInstantiatorGivesTheBodyOfTheDataVersionRead) {
  struct TTable {
    TNetXi* (*Instancier)(TNetBaseUTI&, int32_t, bool);
    int32_t TailleMoyenne;
    const char16_t* Nom;
    const char16_t* ClasseTable;
    std::vector<uint32_t> PremiereVersion;
    const char16_t* Classe;
  };
  // toujours is left empty, and no version listed below compares lower than it, so its tables are
  // expected to have a body in all of them.
  const std::vector<uint32_t> toujours, v8{8, 0, 0, 0};
  const TTable tables[] = {
      {&TInstanciateurIdSourceIdentifiant::Instancier, 128, u"IdSourceIdentifiant", u"TXiIdSourceIdentifiant",
       toujours, u"TNetIdSourceIdentifiant"},
      {&TInstanciateurSourceConnexionConnue::Instancier, 20, u"SOURCECONNEXIONCONNUE", u"TXiSourceConnexionConnue",
       toujours, u"TNetSourceConnexionConnue"},
      {&TInstanciateurPolitiqueSecurite::Instancier, 16, u"POLITIQUESECURITE", u"TXiPolitiqueSecurite", {10, 0},
       u"TNetPolitiqueSecurite"},
      {&TInstanciateurCompteExpediteur::Instancier, 96, u"CompteExpediteur", u"TXiCompteExpediteur", toujours,
       u"TNetCompteExpediteur"},
      {&TInstanciateurInformationsExpediteur::Instancier, 96, u"InformationsExpediteur", u"TXiInformationsExpediteur",
       toujours, u"TNetInformationsExpediteur"},
      {&TInstanciateurNotificationApplicative::Instancier, 274, u"NOTIFICATIONAPPLICATIVE",
       u"TXiNotificationApplicative", v8, u"TNetNotificationApplicativeUTI"},
      {&TInstanciateurCibleNotificationApplicative::Instancier, 110, u"CIBLENOTIFICATIONAPPLICATIVE",
       u"TXiCibleNotificationApplicative", v8, u"TNetCibleNotificationApplicative"},
      {&TInstanciateurContexteNotificationApplicative::Instancier, 110, u"CONTEXTENOTIFICATIONAPPLICATIVE",
       u"TXiContexteNotificationApplicative", v8, u"TNetContexteNotificationApplicative"},
  };
  const std::vector<uint32_t> versions[] = {{6, 0, 0}, {7, 0, 1}, {8, 0, 0, 0}, {8, 0, 5},
                                            {8, 0, 6}, {9, 0, 0}, {10, 0, 0, 1}};
  for (const TTable& t : tables) {
    for (const std::vector<uint32_t>& numeros : versions) {
      const TypeVersion version = TypeVersion::Create(numeros);
      const std::string cas = StringVersUtf8(String(t.Nom)) + " " + StringVersUtf8(version.EnChaine());
      TBaseXi* base = nullptr;
      IPtr<TNetBase> netBaseXi;
      // A new base is made for each pair of table and version, so the version set for one case
      // cannot influence the next.
      Creer<TInstanciateurBaseUTIDeTest>(nullptr, nullptr)->InstancierBase(0, base, netBaseXi);
      const IPtr<TNetBaseUTI> netBase(static_cast<TNetBaseUTI*>(netBaseXi.Get()));
      // The version must be set before the instantiator is called, since the choice of body rests
      // on it.
      netBase->SetVersionDonnees(version, false);
      TNetXi* corps = t.Instancier(*netBase, t.TailleMoyenne, false);
      // Below its first version a table has no body, so null is the right answer and the checks
      // that follow, which use the pointer, are skipped. The policies get a body in a single case,
      // 10.0.0.1.
      if (TypeVersion::Comparer(version, TypeVersion::Create(t.PremiereVersion)) < 0) {
        EXPECT_EQ(corps, nullptr) << cas;
        continue;
      }
      ASSERT_NE(corps, nullptr) << cas;
      const bool avant806 = TypeVersion::Comparer(version, TypeVersion::Create({8, 0, 6})) < 0;
      // The older class is expected for notifications in 8.0.0 and 8.0.5. Other tables keep one
      // class whatever the version.
      EXPECT_EQ(corps->ClassName(), t.Nom == String(u"NOTIFICATIONAPPLICATIVE") && avant806
                                        ? String(u"TNetNotificationApplicativeUTIAvant_8_0_6")
                                        : String(t.Classe))
          << cas;
      EXPECT_EQ(corps->GetNom(), t.Nom) << cas;
      EXPECT_EQ(corps->GetTable()->ClassName(), t.ClasseTable) << cas;
      // The number of records per chunk comes from an integer division with 4 bytes added to the
      // average size: 128 gives 16384 / 132 = 124, and 274 gives 16384 / 278 = 58.
      EXPECT_EQ(corps->GetNbRecordsParChunk(), 16384 / (t.TailleMoyenne + 4)) << cas;
      EXPECT_FALSE(corps->GetInfosArticle().PersistanceChiffree) << cas;
    }
  }
}

// The records of a file before 8.0.6 are read by the older notification
// body from the same layout.
TEST(NetSecuriteNotificationsBU, ANotificationOfAFileBefore806ReadsFromTheSameLayout) {
  TBaseNet b;
  auto corps = b.Corps<TNetNotificationApplicativeUTIAvant_8_0_6, TXiNotificationApplicative>();
  const TypeChaineChiffree titre = b.Notifications->ChiffrerChaine(u"Réunion");
  TOctetsMain m;
  // The title is enciphered under the table's own cipher, which this body also uses for the file,
  // and the message is empty, so both forms of a text are read in one record.
  m.U32(9).U8(GNotifApp_RendezVous).Octets(titre.ValeurChiffree()).Octets({}).Date(45200.5).Date(45100.25);
  TypeNotificationApplicativeCP notification;
  EXPECT_EQ(LireOctets(*corps, m.O, notification), u"");
  // The Ident comes from the record itself. The table's counter, which stands at 7 in this base,
  // has no part in it.
  EXPECT_EQ(notification.Ident, 9u);
  EXPECT_EQ(notification.GenreNotifApp, GNotifApp_RendezVous);
  EXPECT_EQ(b.Notifications->DechiffrerChaine(notification.Titre), u"Réunion");
  EXPECT_TRUE(notification.Message.IsEmpty());
  EXPECT_EQ(notification.DateExpiration, 45200.5);
  EXPECT_EQ(notification.DateCreation, 45100.25);
  // Written back in the current layout, which is the same.
  EXPECT_EQ(OctetsEcrits(*corps, notification, 1), m.O);
}

// A count of bytes beyond what the record holds (a damaged or hostile
// file) is refused before anything is allocated for it.
TEST(NetSecuriteNotificationsBU, AByteCountBeyondTheRecordIsRefused) {
  TBaseNet b;
  struct TCas {
    const char* Nom;
    TObjetPossede<TNetXi> Corps;
    TOctets Octets;
  };
  // Each record is well formed up to its count, then holds just a few bytes: 4 after 0x7FFFFFF0, 1
  // after 0x40000000 and 1 after 0xFFFFFFFF. The last value would be -1 if taken as signed, so a
  // signed comparison with the bytes left would let it through.
  TCas cas[] = {
      {"login block", b.Corps<TNetIdSourceIdentifiant, TXiIdSourceIdentifiant>(),
       TOctetsMain().U32(3).U32(42).U8(SI_Cas).U32(0x7FFFFFF0).U32(0).O},
      {"enciphered text", b.Corps<TNetCompteExpediteur, TXiCompteExpediteur>(),
       TOctetsMain().U32(3).Octets({}).U16(4).U32(0x40000000).U8(1).O},
      {"context's payload", b.Corps<TNetContexteNotificationApplicative, TXiContexteNotificationApplicative>(),
       TOctetsMain().U32(4).U32(7).U8(0).U32(42).U32(0xFFFFFFFF).U8(1).O},
  };
  for (TCas& c : cas) {
    TFluxLectureOctets flux(c.Octets);
    // The net record is created outside the EXPECT_THROW so that it is still reachable after the
    // exception.
    TConteneurParametre* net = c.Corps->CreerEnregistrementNet();
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(flux, contexte);
    EXPECT_THROW(c.Corps->LireEnregistrementNet(formateur, net), Exception) << c.Nom;
    // A record whose reading failed halfway still has to be given back to its body, which must
    // cope with fields that were never filled.
    c.Corps->LibererEnregistrementNet(net);
  }
}

}  // namespace
}  // namespace ql::test_NetSecuriteNotificationsBU
