#include "data/netbase/NetXi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include "data/bases/ChiffreurBase.h"
#include "data/format/NetDatabaseFormatter.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/secrets/Type_NetChaineChiffree.h"
#include "security/secretsbase/ChiffreurBase.h"
#include "security/secretsbase/GestionSecretChiffrementSymetrique.h"
#include "tests/security/secretsbase/EnveloppeSecretDeTest.h"
#include "data/netbase/CommandesArticlesNetXi.h"
#include "data/netbase/GestionNotificationsCommandesModifications.h"
#include "data/tables/IndexXi.h"
#include "data/netbase/LectureEcritureCommandesModifications.h"
#include "data/format/NetFormatter.h"
#include "data/resultats/NetResultat.h"
#include "data/netbase/NetXiTrans.h"
#include "data/bases/PublisherBaseXi.h"
#include "data/netdonnees/Type_EvenementExecutionCommandes.h"
#include "data/resultats/ResultatOperationTableau.h"
#include "data/tables/XiCS.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/champs/ComparateurChamps.h"
#include "framework/champs/InfosChamps.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/netbase/AbonneEmetteurDeTest.h"
#include "tests/data/bases/BaseXiVide.h"
#include "tests/data/netdonnees/InfosNetBaseDeTest.h"

namespace ql::test_NetXi {
namespace {

using TOctets = std::vector<uint8_t>;

// The table's record: Age is not stored in the file.
struct TUtil {
  uint32_t Ident = 0;
  String Nom;
  int32_t Age = 0;
};
QL_ARTICLE(TUtil, Ident, Nom, Age)

// The net record.
struct TUtilNet {
  uint32_t Ident = 0;
  String Nom;
};
QL_ARTICLE(TUtilNet, Ident, Nom)

class TXiUtil : public TXiClientServeur<TUtil> {
  QL_CLASSE(TXiUtil, TXiClientServeur_)

 public:
  // Counts the new articles the table initialises.
  void InitialiserNouvelArticle(void* AContenu) override {
    ++NbInitialisations;
    TXiClientServeur::InitialiserNouvelArticle(AContenu);
  }
  int32_t NbInitialisations = 0;
  // A unique index over Nom, the table owning it.
  TIndexComparaison_* AjouterIndexNom() {
    TFiltreIndexXi filtre = CreerFiltreChampBool(u"", true);
    return TIndexComparaison_::Creer(this, TComparateurChamps::CreerDepuisChamps({u"Nom"}, *GetInfosChamps()),
                                     filtre.Procedure, std::move(filtre.Filtre));
  }
  // The same, each entry keeping its name as its sort key (their order for
  // lowercase letters): a body read is placed in it at the body's end.
  TIndexComparaison_* AjouterIndexNomAvecCles() {
    std::unique_ptr<TComparateurChamps> champs = TComparateurChamps::CreerDepuisChamps({u"Nom"}, *GetInfosChamps());
    const TComparateurContenu_ comparateur{
        [](const void* AObjet, const void* A, const void* B, int32_t ANiveau) {
          return static_cast<const TComparateurChamps*>(AObjet)->ComparerArticles(A, B, ANiveau);
        },
        champs.get()};
    const TClesContenu_ cles{[](const void*, const void* AContenu, std::wstring& ACle) {
                               const String& nom = static_cast<const TUtil*>(AContenu)->Nom;
                               ACle.assign(nom.begin(), nom.end());
                               return true;
                             },
                             [](const void*) { return true; }, nullptr, false};
    std::vector<const TInfoChamp*> infos = champs->GetChamps();
    return TIndexComparaison_::CreerChampsEtComparateur(this, std::move(infos), comparateur,
                                                        std::shared_ptr<const void>(std::move(champs)),
                                                        TAuxDeclIndex::Fixe(true), nullptr, cles);
  }
};

// Finds the items of a database it does not hold, for the context of that
// database's own command reader.
class TRenvoiListeDonnees : public TImplemente<TObjetInterfacable, IListeNetDonnees> {
  QL_CLASSE(TRenvoiListeDonnees, TObjetInterfacable)

 public:
  explicit TRenvoiListeDonnees(IListeNetDonnees* ABase) : TImplemente(true), FBase(ABase) {}
  TCustomNetDonnee* TrouverNetDonnee(StringView ANom) override { return FBase->TrouverNetDonnee(ANom); }

 private:
  IListeNetDonnees* FBase;
};

// The database as its bodies see it: states, options, items by name, its
// command reader and writer, the journalling rule over its control side, and
// what the notification of commands needs (its base of tables, its link's
// proxies identifier).
class TNetBaseEssai
    : public tests::TInfosNetBaseDeTest<TImplemente<TObjetInterfacable, IInfosNetBase, IListeNetDonnees,
                                                     INetBaseJournalisation, ICommandesNetBase>> {
  QL_CLASSE(TNetBaseEssai, TObjetInterfacable)

 public:
  TNetBaseEssai() : TInfosNetBaseDeTest(true) {}

  TCustomNetDonnee* TrouverNetDonnee(StringView ANom) override {
    for (TCustomNetDonnee* donnee : Donnees)
      if (donnee->GetNom() == ANom) return donnee;
    return nullptr;
  }
  bool JournalisationActive() override { return Journal.JournalisationActive(); }
  void JournaliserCommande(TCommandeModification& ACommande) override { Journal.Journaliser(ACommande); }
  bool TransactionOuverte() override { return EnTransaction; }
  void MarquerExecutionDifferee() override { ++ExecutionsDifferees; }
  TLectureEcritureCommandesModifications* GetLectureEcritureCommandes() override { return &Lecteur; }
  TBaseXi* GetBaseXi() override { return BaseXi; }
  bool TryGetIdProxies(TGUID& AIdProxies) override {
    AIdProxies = IdProxies;
    return true;
  }

  std::vector<TCustomNetDonnee*> Donnees;
  TControleBase Controle;
  TLectureEcritureCommandesModifications Lecteur{ContexteLecteur()};
  TJournalisationCommandes Journal{Controle, &Lecteur};
  bool EnTransaction = false;
  int32_t ExecutionsDifferees = 0;
  TBaseXi* BaseXi = nullptr;
  TGUID IdProxies{};

 private:
  IPtr<IContexteSerialisation> ContexteLecteur() {
    const IPtr<IContexteSerialisation> contexte = ql::Creer<TContexteSerialisation>();
    contexte->SetInterface(kNomContexteNetBase, ql::Creer<TRenvoiListeDonnees>(this));
    return contexte;
  }
};

class TEcrivainEssai : public TImplemente<TObjetInterfacable, IEcrivainDirectCommandesModifications> {
  QL_CLASSE(TEcrivainEssai, TObjetInterfacable)

 public:
  TEcrivainEssai() : TImplemente(true) {}
  void EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) override {
    Commandes.insert(Commandes.end(), ACommandes.begin(), ACommandes.end());
  }
  std::vector<TypeCommandeSerialisee> Commandes;
};

class TNotifiantEssai : public TImplemente<TObjetInterfacable, INotifiantCommandesModifications> {
  QL_CLASSE(TNotifiantEssai, TObjetInterfacable)

 public:
  TNotifiantEssai() : TImplemente(true) {}
  void NotifierCommandes(std::vector<TypeCommandeSerialisee>& ACommandes, const TGUID&) override {
    Nombre += static_cast<int32_t>(ACommandes.size());
    for (const TypeCommandeSerialisee& commande : ACommandes)
      Bloc.insert(Bloc.end(), commande.Flux.begin(), commande.Flux.end());
  }
  int32_t Nombre = 0;
  // The bytes of the commands notified, one after another.
  std::vector<uint8_t> Bloc;
};

class TSignalEssai : public TImplemente<TObjetInterfacable, ISignalModificationBase> {
  QL_CLASSE(TSignalEssai, TObjetInterfacable)

 public:
  TSignalEssai() : TImplemente(true) {}
  void SignalerModification() override { ++Nombre; }
  int32_t Nombre = 0;
};

class TObservateurEssai : public TImplemente<TObjetInterfacable, IObservateurVerificationNetXi> {
  QL_CLASSE(TObservateurEssai, TObjetInterfacable)

 public:
  struct TVu {
    int64_t Avant, Apres;
    uint32_t Ident;
    int32_t Ordre, Nombre;
  };
  TObservateurEssai() : TImplemente(true) {}
  void SurArticle(TNetXi*, int64_t AAvant, int64_t AApres, uint32_t AIdent, int32_t AOrdre,
                  int32_t ANombre) override {
    Vus.push_back({AAvant, AApres, AIdent, AOrdre, ANombre});
  }
  void SurArticleManquant(TNetXi*) override { ++Manquants; }
  std::vector<TVu> Vus;
  int32_t Manquants = 0;
};

class TTraceurEssai : public TImplemente<TObjetInterfacable, ITraceurArticleNonEcrit> {
  QL_CLASSE(TTraceurEssai, TObjetInterfacable)

 public:
  TTraceurEssai() : TImplemente(true) {}
  void ArticleNonEcrit(TXiClientServeur_*, uint32_t ANumero) override { Numeros.push_back(ANumero); }
  std::vector<uint32_t> Numeros;
};

// The body of the test table. A name "ECHEC" cannot be converted either
// way; a stored name "ABANDON" is dropped silently on reading. Records read
// from the file give their name by moving it, and count it.
class TNetXiUtil : public TNetXiType<TNetXiTrans, TUtil, TUtilNet> {
  QL_CLASSE(TNetXiUtil, TNetXiTrans)

 public:
  using TNetXiType::TNetXiType;

  // Lets a test make the ident index disagree with the article count.
  int32_t GetNbArticles() override { return TNetXiType::GetNbArticles() + EcartNbArticles; }
  IPtr<IResultat> EcrireArticle(IFormatter& AFormateur, uint32_t ANumero) {
    return EcrireArticleCorps(AFormateur, ANumero, 1);
  }
  int32_t EcartNbArticles = 0;
  int32_t NbConversionsEnDeplacant = 0;
  // With ConstruireEnPlace, records read from the file build their articles
  // (age 0) in place, but for the names the conversions handle; a name
  // "INVALIDE" raises an article error instead.
  bool ConstruireEnPlace = false;
  int32_t NbConstructionsEnPlace = 0;

 protected:
  bool NetLuEnNouvelArticle(TUtilNet&& ANet, void* AStockage) override {
    if (!ConstruireEnPlace || ANet.Nom == u"ECHEC" || ANet.Nom == u"ABANDON") return false;
    if (ANet.Nom == u"INVALIDE") throw EExceptionDeserialisationArticle(ql::Creer<TErreur>(u"construction refusée"));
    ::new (AStockage) TUtil{ANet.Ident, std::move(ANet.Nom), 0};
    ++NbConstructionsEnPlace;
    return true;
  }
  IPtr<IResultat> NetEnArticleEnDeplacant(TUtilNet&& ANet, TUtil& AArticle) override {
    ++NbConversionsEnDeplacant;
    if (ANet.Nom == u"ECHEC" || ANet.Nom == u"ABANDON") return NetEnArticle(ANet, AArticle);
    AArticle.Ident = ANet.Ident;
    AArticle.Nom = std::move(ANet.Nom);
    return nullptr;
  }
  IPtr<IResultat> NetEnArticle(const TUtilNet& ANet, TUtil& AArticle) override {
    if (ANet.Nom == u"ECHEC") return Creer<TErreur>(u"conversion refusée");
    if (ANet.Nom == u"ABANDON") return Creer<TErreurAbandonLectureArticle>(u"abandon");
    AArticle.Ident = ANet.Ident;
    AArticle.Nom = ANet.Nom;
    return nullptr;
  }
  IPtr<IResultat> ArticleEnNet(const TUtil& AArticle, TUtilNet& ANet, uint32_t) override {
    if (AArticle.Nom == u"ECHEC") return Creer<TErreur>(u"conversion refusée");
    ANet.Ident = AArticle.Ident;
    ANet.Nom = AArticle.Nom;
    return nullptr;
  }
};

// A table, its database and its body.
struct TBanc {
  explicit TBanc(bool AChiffre = false, IPtr<IFournisseurChiffreurs> AChiffreur = ql::Creer<TChiffreurBaseNetBase>()) {
    Corps = CreerPossede<TNetXiUtil>(NetBase.Get(), BaseXi.get(), Table.Get(), String(u"Profs"), Signal,
                                     std::vector<uint32_t>{1}, 40, false,
                                     TypeInfosArticle{std::move(AChiffreur), AChiffre, SD_Normale});
    NetBase->Donnees.push_back(Corps.get());
    NetBase->BaseXi = BaseXi.get();
  }

  // Installs a recording writer and notifier, writing active.
  void Journaliser() {
    NetBase->Controle.SetEcrivainDirect(Ecrivain, Notifiant);
    NetBase->Controle.SetEcritureCommandesActive(true);
  }

  uint32_t CreerUtil(String ANom) { return Table->CreerArticle(TUtil{0, std::move(ANom), 7}); }

  std::unique_ptr<TBaseXiVide> BaseXi = CreerBaseXi<TBaseXiVide>(0);
  IPtr<TNetBaseEssai> NetBase = ql::Creer<TNetBaseEssai>();
  IPtr<TXiUtil> Table = ql::Creer<TXiUtil>();
  IPtr<TSignalEssai> Signal = ql::Creer<TSignalEssai>();
  IPtr<TEcrivainEssai> Ecrivain = ql::Creer<TEcrivainEssai>();
  IPtr<TNotifiantEssai> Notifiant = ql::Creer<TNotifiantEssai>();
  // Goes before the table it is the delegate of.
  TObjetPossede<TNetXiUtil> Corps;
};

TOctets EcrireCorps(TNetXi& ACorps) {
  TMemoryStream flux;
  const IPtr<IContexteSerialisation> contexte;
  TFormateurBinaireLocal formateur(flux, contexte);
  ACorps.Serialiser(formateur, TFSTout::Classe());
  return flux.Bytes();
}

void LireCorps(TNetXi& ACorps, const TOctets& AOctets) {
  TFluxLectureOctets flux(AOctets);
  const IPtr<IContexteSerialisation> contexte;
  TFormateurBinaireLocal formateur(flux, contexte);
  ACorps.Deserialiser(formateur, TFSTout::Classe());
  EXPECT_EQ(flux.GetPosition(), flux.GetSize());
}

// Every error text a read gathered, one per line; empty when it raised
// nothing.
String ErreursLecture(TNetXi& ACorps, const TOctets& AOctets) {
  try {
    LireCorps(ACorps, AOctets);
  } catch (EExceptionDeserializationNetDonnee& e) {
    return TexteResultatComplet(e.GetResultat(), false, u"\n");
  }
  return String();
}

bool Contient(const String& ATexte, StringView APartie) { return ATexte.find(APartie) != String::npos; }

TOctets Entier(int32_t AValeur) {
  TOctets octets(4);
  std::memcpy(octets.data(), &AValeur, 4);
  return octets;
}

TOctets operator+(TOctets AGauche, const TOctets& ADroite) {
  AGauche.insert(AGauche.end(), ADroite.begin(), ADroite.end());
  return AGauche;
}

// One written record: the marker, then (Ident, Nom) in ASCII.
TOctets Record(uint32_t AIdent, std::string_view ANom) {
  TOctets nom(ANom.begin(), ANom.end());
  return Entier(kMarqueArticleEcrit) + Entier(static_cast<int32_t>(AIdent)) +
         Entier(static_cast<int32_t>(nom.size())) + nom;
}

std::vector<String> Noms(const TXiUtil& ATable) {
  std::vector<String> noms;
  for (const uint32_t numero : ATable.ListerNumerosParIdent()) noms.push_back(ATable.GetArticle(numero).Nom);
  return noms;
}

// ---- Golden bytes and writing ----

TEST(NetXi, GoldenBytesOfTheHeaderAndOneArticle) {
  TBanc vide;
  vide.Table->SetCompteurIdent(5);
  EXPECT_EQ(EcrireCorps(*vide.Corps), (TOctets{0x05, 0, 0, 0, 0, 0, 0, 0}));

  TBanc banc;
  banc.CreerUtil(u"A");
  EXPECT_EQ(EcrireCorps(*banc.Corps), (TOctets{0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x41, 0x72, 0x54, 0x69, 0x01, 0, 0, 0,
                                               0x01, 0, 0, 0, 0x41}));
}

TEST(NetXi, UnconvertibleAndLocalArticlesAreWrittenAsMissingAndTheBodyStaysReadable) {
  TBanc banc;
  banc.CreerUtil(u"Alice");
  const uint32_t echec = banc.CreerUtil(u"Bob");
  banc.CreerUtil(u"Carole");
  TUtil contenu = banc.Table->GetArticle(echec);
  contenu.Nom = u"ECHEC";
  // Changed in memory only, so that its conversion fails when written.
  ASSERT_TRUE(banc.Table->TCustomXi::RemplacerArticle(echec, &contenu));
  const uint32_t local = banc.Table->TCustomXi::AjouterArticle(&(contenu = TUtil{4294967000u, u"Local", 0}));
  ASSERT_NE(local, 0u);

  String erreurs;
  TOctets octets;
  try {
    octets = EcrireCorps(*banc.Corps);
  } catch (EExceptionSerializationNetDonnee& e) {
    erreurs = TexteResultatComplet(e.GetResultat(), false, u"\n");
  }
  EXPECT_TRUE(Contient(erreurs, u"Erreur écriture données de la table Profs")) << erreurs.size();
  EXPECT_TRUE(Contient(erreurs, u"conversion refusée"));
  EXPECT_TRUE(Contient(erreurs, u"Article local pour TXiUtil"));

  // Written again without raising, to read the bytes back.
  TMemoryStream flux;
  const IPtr<IContexteSerialisation> contexte;
  TFormateurBinaireLocal formateur(flux, contexte);
  EXPECT_THROW(banc.Corps->Serialiser(formateur, TFSTout::Classe()), EExceptionSerializationNetDonnee);
  octets = flux.Bytes();
  TBanc lecteur;
  const String lues = ErreursLecture(*lecteur.Corps, octets);
  EXPECT_TRUE(Contient(lues, u"Profs - Article non écrit"));
  EXPECT_EQ(Noms(*lecteur.Table), (std::vector<String>{u"Alice", u"Carole"}));
  EXPECT_TRUE(lecteur.NetBase->EtatInclus(kEtatNetBaseArticleNonEcrit));
}

TEST(NetXi, CountMismatchMissingNumberAndPartialSending) {
  TBanc banc;
  banc.CreerUtil(u"A");
  const uint32_t b = banc.CreerUtil(u"B");
  banc.CreerUtil(u"C");
  banc.Corps->EcartNbArticles = 1;
  EXPECT_EQ(MessageLeve<EExceptionEcritureFichier>([&] { EcrireCorps(*banc.Corps); }),
            u"Erreur nombre articles écrits");
  banc.Corps->EcartNbArticles = 0;

  // A number without article: "AnEc", its error, and the base's tracer told.
  IPtr<TTraceurEssai> traceur = Creer<TTraceurEssai>();
  banc.BaseXi->GetDictionnaireExtensions().AjouterExtension(ITraceurArticleNonEcrit::IID, traceur);
  TMemoryStream flux;
  const IPtr<IContexteSerialisation> contexte;
  TFormateurBinaireLocal formateur(flux, contexte);
  const IPtr<IResultat> erreur = banc.Corps->EcrireArticle(formateur, 999);
  ASSERT_TRUE(erreur);
  EXPECT_EQ(erreur->GetTexte(), u"Demande écriture article inexistant");
  EXPECT_EQ(flux.Bytes(), Entier(kMarqueArticleNonEcrit));
  EXPECT_EQ(traceur->Numeros, (std::vector<uint32_t>{999}));

  // Partial: the Idents in ascending order, those without article left out
  // of the records and of the count.
  banc.Corps->SetEnvoiPartiel(true);
  banc.Corps->GetEnsemblePartiel() = {3, 77, banc.Table->GetIdent(b)};
  const TOctets partiel = EcrireCorps(*banc.Corps);
  EXPECT_EQ(partiel, Entier(3) + Entier(2) + Record(2, "B") + Record(3, "C"));
  banc.Corps->SetEnvoiPartiel(false);
  EXPECT_TRUE(banc.Corps->GetEnsemblePartiel().empty());
}

// ---- Reading ----

TEST(NetXi, ReadingCases) {
  struct TCas {
    const char* Nom;
    TOctets Octets;
    std::vector<String> Attendus;   // the table's names after the read
    std::vector<const char16_t*> Erreurs;  // texts among the gathered errors
  };
  const TCas cas[] = {
      {"written then missing", Entier(9) + Entier(2) + Record(1, "A") + Entier(kMarqueArticleNonEcrit),
       {u"A"}, {u"Profs - Article non écrit"}},
      {"Ident 0 dropped", Entier(9) + Entier(2) + Record(0, "Z") + Record(4, "B"), {u"B"},
       {u"LireArticle Profs : Ident = 0"}},
      {"conversion error", Entier(9) + Entier(1) + Record(3, "ECHEC"), {},
       {u"LireArticle Profs : Erreur de convertion", u"conversion refusée"}},
      {"abandoned silently", Entier(9) + Entier(2) + Record(3, "ABANDON") + Record(4, "B"), {u"B"}, {}},
      {"same Ident twice", Entier(9) + Entier(2) + Record(4, "A") + Record(4, "B"), {u"A"},
       {u"LireArticle Profs : Erreur de création - "}},
  };
  for (const TCas& c : cas) {
    TBanc banc;
    const String erreurs = ErreursLecture(*banc.Corps, c.Octets);
    EXPECT_EQ(Noms(*banc.Table), c.Attendus) << c.Nom;
    for (const char16_t* attendue : c.Erreurs) EXPECT_TRUE(Contient(erreurs, attendue)) << c.Nom;
    if (c.Erreurs.empty()) EXPECT_TRUE(erreurs.empty()) << c.Nom;
    else EXPECT_TRUE(Contient(erreurs, u"LireDonnee Profs : Erreur chargement")) << c.Nom;
  }
}

// A record of a layout whose fields have defaults other than zero is
// emptied as its serializer's release empties it: the raw fields cleared
// (not set to their defaults), the text and the bytes released; twice, the
// second from the emptied state.
struct TDefautsNet {
  uint32_t Ident = 5;
  String Nom = u"défaut";
  std::vector<uint8_t> Octets{1, 2};
  int16_t Code = -1;
};
QL_ARTICLE(TDefautsNet, Ident, Nom, Octets, Code)

class TNetXiDefauts : public TNetXiType<TNetXiTrans, TUtil, TDefautsNet> {
  QL_CLASSE(TNetXiDefauts, TNetXiTrans)

 public:
  using TNetXiType::TNetXiType;

 protected:
  IPtr<IResultat> NetEnArticle(const TDefautsNet&, TUtil&) override { return nullptr; }
  IPtr<IResultat> ArticleEnNet(const TUtil&, TDefautsNet&, uint32_t) override { return nullptr; }
};

TEST(NetXi, AnEmptiedRecordHasItsRawFieldsClearedAndItsTextsAndBytesReleased) {
  TBanc banc;
  const IPtr<TXiUtil> table = ql::Creer<TXiUtil>();
  TObjetPossede<TNetXiDefauts> corps = CreerPossede<TNetXiDefauts>(
      banc.NetBase.Get(), banc.BaseXi.get(), table.Get(), String(u"Defauts"), banc.Signal, std::vector<uint32_t>{1},
      40, false, TypeInfosArticle{ql::Creer<TChiffreurBaseNetBase>(), false, SD_Normale});
  TConteneurParametre* net = corps->CreerEnregistrementNet();
  auto& valeur = *static_cast<TDefautsNet*>(net->GetAdresseValeur());
  for (int tour = 0; tour < 2; ++tour) {
    valeur.Ident = 9;
    valeur.Nom = String(40, u'n');
    valeur.Octets.assign(100, 3);
    valeur.Code = 7;
    corps->EffacerEnregistrementNet(net);
    EXPECT_EQ(valeur.Ident, 0u) << tour;
    EXPECT_TRUE(valeur.Nom.empty()) << tour;
    EXPECT_TRUE(valeur.Octets.empty()) << tour;
    EXPECT_EQ(valeur.Octets.capacity(), 0u) << tour;
    EXPECT_EQ(valeur.Code, 0) << tour;
  }
  corps->LibererEnregistrementNet(net);
}

// Layouts for the field-by-field emptying: a nested record, a field of a
// class that is not walked (held whole), and a layout whose declaration
// leaves a member out.
struct TTelephoneNet {
  String Numero;
  std::vector<uint8_t> Chiffre;
  uint16_t Genre = 0;
};
QL_ARTICLE(TTelephoneNet, Numero, Chiffre, Genre)
struct TImbriqueNet {
  uint32_t Ident = 0;
  TTelephoneNet Fixe;
  std::map<int32_t, String> Tenu;
  double Date = 0;
};
QL_ARTICLE(TImbriqueNet, Ident, Fixe, Tenu, Date)
struct TPartielNet {
  uint32_t Ident = 0;
  int32_t NonDeclare = 3;
};
QL_ARTICLE(TPartielNet, Ident)

TEST(NetXi, ARecordIsEmptiedFieldByFieldOnlyWhenItsDeclarationListsAllItsMembers) {
  static_assert(EffacementParChampsPossible<TImbriqueNet> && EffacementParChampsPossible<TTelephoneNet>);
  static_assert(EffacementParChampsPossible<TDefautsNet>);
  // A member left out would keep its value: such a record is copied whole.
  static_assert(!EffacementParChampsPossible<TPartielNet>);
  static_assert(!EffacementParChampsPossible<String> && !EffacementParChampsPossible<std::vector<uint8_t>>);

  // Whatever the record held, it ends equal to the emptied value, its
  // arrays and texts without room of their own, nested ones included.
  TImbriqueNet efface;
  efface.Date = 1.5;
  efface.Tenu = {{1, u"un"}};
  efface.Fixe.Genre = 4;
  for (const bool rempli : {true, false}) {
    SCOPED_TRACE(rempli);
    TImbriqueNet valeur;
    if (rempli) {
      valeur.Ident = 9;
      valeur.Fixe.Numero = String(40, u'n');
      valeur.Fixe.Chiffre.assign(100, 3);
      valeur.Tenu = {{2, u"deux"}, {3, u"trois"}};
    }
    EffacerChampsNet(valeur, efface);
    EXPECT_EQ(valeur.Ident, 0u);
    EXPECT_EQ(valeur.Date, 1.5);
    EXPECT_EQ(valeur.Tenu, efface.Tenu);
    EXPECT_EQ(valeur.Fixe.Genre, 4);
    EXPECT_TRUE(valeur.Fixe.Numero.empty());
    EXPECT_EQ(valeur.Fixe.Numero.capacity(), String().capacity());
    EXPECT_TRUE(valeur.Fixe.Chiffre.empty());
    EXPECT_EQ(valeur.Fixe.Chiffre.capacity(), 0u);
  }
}

TEST(NetXi, RecordsReadMoveTheirTextsWhileReplayedCommandsKeepTheirRecord) {
  // Names longer than a short text's inner room, so that moving takes
  // their storage: each record read into the one work record keeps its own.
  TBanc banc;
  LireCorps(*banc.Corps, Entier(9) + Entier(3) + Record(1, "Alice Martin-Durand") + Record(2, "Bob") +
                             Record(3, "Carole Lefebvre-Dupont"));
  EXPECT_EQ(Noms(*banc.Table), (std::vector<String>{u"Alice Martin-Durand", u"Bob", u"Carole Lefebvre-Dupont"}));
  EXPECT_EQ(banc.Corps->NbConversionsEnDeplacant, 3);

  // A command's record is converted by copy: it still holds its name.
  const uint32_t bob = banc.Table->ChercherNumeroParIdent(2);
  TUtil contenu = banc.Table->GetArticle(bob);
  contenu.Nom = u"Bob Marchand-Lefort";
  banc.Table->TCustomXi::RemplacerArticle(bob, &contenu);
  TArticleNetXiSerialise article(banc.Corps.get(), bob);
  ASSERT_EQ(banc.Corps->AppliquerCommandeArticle(article.GetEnregistrement(), false, 2), nullptr);
  EXPECT_EQ(static_cast<const TUtilNet*>(article.GetEnregistrement()->GetAdresseValeur())->Nom,
            u"Bob Marchand-Lefort");
  EXPECT_EQ(banc.Corps->NbConversionsEnDeplacant, 3);
}

// Articles built in place from their records: neither the table's
// initialisation nor a conversion runs for them; records the body leaves to
// the conversions go through them; an article error raised by the building
// drops its article, reported, and the read goes on. No article object is
// left behind.
TEST(NetXi, ArticlesReadAreBuiltInPlaceFromTheirRecords) {
  TBanc banc;
  banc.Corps->ConstruireEnPlace = true;
  const String erreurs = ErreursLecture(*banc.Corps, Entier(9) + Entier(4) + Record(1, "Alice Martin-Durand") +
                                                         Record(2, "ECHEC") + Record(3, "INVALIDE") + Record(4, "Bob"));
  EXPECT_EQ(Noms(*banc.Table), (std::vector<String>{u"Alice Martin-Durand", u"Bob"}));
  EXPECT_EQ(banc.Corps->NbConstructionsEnPlace, 2);
  EXPECT_EQ(banc.Corps->NbConversionsEnDeplacant, 1);
  EXPECT_EQ(banc.Table->NbInitialisations, 1);
  EXPECT_TRUE(Contient(erreurs, u"conversion refusée")) << StringVersUtf8(erreurs);
  EXPECT_TRUE(Contient(erreurs, u"construction refusée")) << StringVersUtf8(erreurs);
  EXPECT_EQ(banc.Table->GetNbObjetsArticles(), banc.Table->GetNbArticles() + 1);
}

TEST(NetXi, CounterFollowsTheHighestIdentRead) {
  TBanc banc;
  LireCorps(*banc.Corps, Entier(2) + Entier(1) + Record(6, "A"));
  EXPECT_EQ(banc.Table->GetCompteurIdent(), 6u);
  // A created article then takes the next one.
  banc.CreerUtil(u"B");
  EXPECT_EQ(banc.Table->GetCompteurIdent(), 7u);
}

TEST(NetXi, ShiftedMarkerStopsTheRead) {
  TBanc banc;
  TOctets octets = Entier(9) + Entier(2) + Record(1, "A") + Record(2, "B");
  octets.erase(octets.begin() + 8 + 13);  // one byte short in the first record
  EXPECT_EQ(MessageLeve<EExceptionLectureFichier>([&] { LireCorps(*banc.Corps, octets); }),
            u"Profs - Canary article non vérifié (décalage ?)");
}

TEST(NetXi, NonEmptyTableRefusesARecordCount) {
  TBanc banc;
  banc.CreerUtil(u"A");
  EXPECT_EQ(MessageLeve<EExceptionLectureFichier>(
                [&] { LireCorps(*banc.Corps, Entier(9) + Entier(1) + Record(3, "B")); }),
            u"Lecture table contenant des articles Profs");
  // A count of 0 is accepted.
  EXPECT_NO_THROW(LireCorps(*banc.Corps, Entier(9) + Entier(0)));
}

TEST(NetXi, UniqueTextKeyCollisionInsertsDuplBeforeTheLastDot) {
  TBanc banc;
  banc.Table->AjouterIndexNom();
  EXPECT_EQ(ErreursLecture(*banc.Corps, Entier(9) + Entier(2) + Record(1, "photo.jpg") + Record(2, "photo.jpg")),
            String());
  EXPECT_EQ(Noms(*banc.Table), (std::vector<String>{u"photo.jpg", u"photo_dupl.jpg"}));
}

// The same through an index that places the body at its end: the second
// name is refused when read, made unique, and each found in order.
TEST(NetXi, UniqueKeyedIndexRefusesADuplicateReadAndPlacesTheBodyInOrder) {
  TBanc banc;
  TIndexComparaison_* index = banc.Table->AjouterIndexNomAvecCles();
  const TOctets corps = Entier(9) + Entier(4) + Record(1, "b") + Record(2, "photo") + Record(3, "a") + Record(4, "photo");
  EXPECT_EQ(ErreursLecture(*banc.Corps, corps), String());
  EXPECT_EQ(Noms(*banc.Table), (std::vector<String>{u"b", u"photo", u"a", u"photo_dupl"}));
  std::vector<String> ordre;
  for (const uint32_t numero : index->GetNumeros()) ordre.push_back(banc.Table->GetArticle(numero).Nom);
  EXPECT_EQ(ordre, (std::vector<String>{u"a", u"b", u"photo", u"photo_dupl"}));
  TUtil cle;
  cle.Nom = u"photo";
  EXPECT_EQ(banc.Table->GetArticle(index->ChercherNumero(&cle, 0)).Ident, 2u);
  EXPECT_NO_THROW(index->Verifier());
}

TEST(NetXi, AtMostAThousandErrorsAreKept) {
  TBanc banc;
  TOctets octets = Entier(9) + Entier(1500);
  for (int32_t i = 0; i < 1500; ++i) octets = octets + Entier(kMarqueArticleNonEcrit);
  try {
    LireCorps(*banc.Corps, octets);
    ADD_FAILURE() << "nothing raised";
  } catch (EExceptionDeserializationNetDonnee& e) {
    // Under the item's title, the body's error with its sub-results.
    const TableauResultats niveau = e.GetResultat()->GetSousResultats();
    ASSERT_EQ(niveau.size(), 1u);
    EXPECT_EQ(niveau[0]->NombreSousResultats(), 1000);
  }
}

// The articles of a body are reserved before the read: the whole count of an
// honest body, but no more than a few times the bytes left for a count that
// its records cannot fill.
TEST(NetXi, ABodyReservesItsArticlesWithinTheBytesLeft) {
  TBanc honnete;
  TOctets octets = Entier(9) + Entier(200);
  for (int32_t i = 1; i <= 200; ++i)
    octets = octets + Record(static_cast<uint32_t>(i), "Utilisateur de la base " + std::to_string(i));
  LireCorps(*honnete.Corps, octets);
  EXPECT_EQ(honnete.Table->GetNbArticles(), 200);
  EXPECT_EQ(honnete.Table->GetCapacitePositions(), 200);

  TBanc hostile;
  octets = Entier(9) + Entier(1500);
  for (int32_t i = 0; i < 1500; ++i) octets = octets + Entier(kMarqueArticleNonEcrit);
  EXPECT_THROW(LireCorps(*hostile.Corps, octets), EExceptionDeserializationNetDonnee);
  const int64_t parArticle = sizeof(TArticle<TUtil>) + sizeof(TArticleXi_*);
  EXPECT_GT(hostile.Table->GetCapacitePositions(), 0);
  EXPECT_LE(hostile.Table->GetCapacitePositions() * parArticle, 4 * int64_t{1500 * 4});
}

TEST(NetXi, VerificationObserverIsToldEachArticle) {
  TBanc ecrivain;
  ecrivain.CreerUtil(u"A");
  ecrivain.CreerUtil(u"BB");
  IPtr<TObservateurEssai> ecrits = Creer<TObservateurEssai>();
  ecrivain.Corps->SetObservateurVerification(ecrits);
  const TOctets octets = EcrireCorps(*ecrivain.Corps) + Entier(0);
  ASSERT_EQ(ecrits->Vus.size(), 2u);
  EXPECT_EQ(ecrits->Vus[0].Avant, 8);
  EXPECT_EQ(ecrits->Vus[0].Apres, 8 + 13);
  EXPECT_EQ(ecrits->Vus[1].Avant, 8 + 13);
  EXPECT_EQ(ecrits->Vus[1].Apres, 8 + 13 + 14);
  EXPECT_EQ(ecrits->Vus[1].Ident, 2u);
  EXPECT_EQ(ecrits->Vus[1].Ordre, 2);
  EXPECT_EQ(ecrits->Vus[1].Nombre, 2);

  TBanc lecteur;
  IPtr<TObservateurEssai> lus = Creer<TObservateurEssai>();
  lecteur.Corps->SetObservateurVerification(lus);
  TOctets avecManquant = octets;
  avecManquant.resize(avecManquant.size() - 4);
  avecManquant[4] = 3;  // a third record, missing
  avecManquant = avecManquant + Entier(kMarqueArticleNonEcrit);
  ErreursLecture(*lecteur.Corps, avecManquant);
  ASSERT_EQ(lus->Vus.size(), 2u);
  EXPECT_EQ(lus->Vus[1].Avant, ecrits->Vus[1].Avant);
  EXPECT_EQ(lus->Vus[1].Apres, ecrits->Vus[1].Apres);
  EXPECT_EQ(lus->Vus[1].Ordre, 2);
  EXPECT_EQ(lus->Vus[1].Nombre, 3);
  EXPECT_EQ(lus->Manquants, 1);
}

// ---- Enciphered records and hostile lengths ----

TEST(NetXi, EncipheredRecordsRoundTripAndAFlippedByteFails) {
  const IPtr<IFournisseurChiffreurs> chiffreur = Creer<TChiffreurBaseNetBase>();
  TBanc ecrivain(true, chiffreur);
  ecrivain.CreerUtil(u"Alice");
  ecrivain.CreerUtil(u"Bob");
  const TOctets octets = EcrireCorps(*ecrivain.Corps);
  // The names are not in clear.
  EXPECT_EQ(std::search(octets.begin(), octets.end(), std::begin("Alice"), std::end("Alice") - 1), octets.end());

  TBanc lecteur(true, chiffreur);
  EXPECT_EQ(ErreursLecture(*lecteur.Corps, octets), String());
  EXPECT_EQ(Noms(*lecteur.Table), (std::vector<String>{u"Alice", u"Bob"}));

  TOctets abime = octets;
  abime[abime.size() - 3] ^= 0x01;
  TBanc autre(true, chiffreur);
  EXPECT_THROW(LireCorps(*autre.Corps, abime), EExceptionLectureFichier);
}

// The read check of the netbase options, put back when the test ends.
struct TVerificationLectureActivee {
  TVerificationLectureActivee() { OptionsLibrairies().netbase.VerifierDechiffrementALaLecture = true; }
  ~TVerificationLectureActivee() { OptionsLibrairies().netbase.VerifierDechiffrementALaLecture = FAvant; }
  bool FAvant = OptionsLibrairies().netbase.VerifierDechiffrementALaLecture;
};

// The text of an enciphered value, or "<illisible>" when the cipher cannot
// decipher it.
String TexteOuIllisible(const std::vector<uint8_t>& AValeur, IChiffreur& AChiffreur) {
  try {
    return DechiffrerTexte(AValeur, AChiffreur);
  } catch (const Exception&) {
    return u"<illisible>";
  }
}

TEST(NetXi, EncipheredTextsMoveBetweenTheTablesCipherAndTheFiles) {
  const IPtr<IFournisseurChiffreurs> fichier = Creer<TChiffreurBaseNetBase>();
  const IPtr<IFournisseurChiffreurs> memoire = Creer<TChiffreurBaseNetBase>();
  TBanc banc(false, fichier);
  banc.Table->SetFournisseurChiffreurs(memoire);
  const TVerificationLectureActivee verification;

  const TypeChaineChiffree adresse = ChiffrerChaine(u"12 rue des Écoles", *memoire);
  const TypeNetChaineChiffree stockee = banc.Corps->ChiffrerChaine(adresse);
  EXPECT_EQ(DechiffrerChaine(TypeChaineChiffree::CreateValChiffree(stockee.FValeurChiffree), *fichier, true),
            u"12 rue des Écoles");
  EXPECT_EQ(DechiffrerChaine(banc.Corps->DechiffrerChaine(stockee), *memoire), u"12 rue des Écoles");

  const TypeChaineChiffreeSensible pin = ChiffrerChaineSensible(u"1234", *memoire);
  const TypeNetChaineChiffreeSensible pinStocke = banc.Corps->ChiffrerChaine(pin);
  EXPECT_EQ(TexteOuIllisible(pinStocke.FValeurChiffree, *fichier->GetChiffreurSensible(true)), u"1234");
  EXPECT_TRUE(banc.Corps->DechiffrerChaine(TypeNetChaineChiffree()).IsEmpty());
  // A value that the file's cipher did not make is refused.
  EXPECT_THROW(banc.Corps->DechiffrerChaine(TypeNetChaineChiffree::DepuisChaineChiffree(adresse)), Exception);
}

// The base's provider over a secret manager whose keys change: its stored
// cipher of slot 0 is an old single key, its current ciphers new keys.
struct TBancRotation {
  TBancRotation() {
    Fournisseur->SetGestionSecret(Gestion);
    Banc.Table->SetFournisseurChiffreurs(Fournisseur);
  }
  const std::vector<uint8_t> Cle = OctetsAleatoires(16);
  const std::vector<uint8_t> IV = OctetsAleatoires(16);
  const IPtr<test::TEnveloppeDeTest> Enveloppe = Creer<test::TEnveloppeDeTest>();
  const IPtr<IGestionSecretChiffrementSymetrique> Gestion = TGestionSecretChiffrementSymetrique::CreateDepuisCleHistorique(
      Enveloppe, OffusquerOctets(Cle), OffusquerOctets(IV), false, TNetDatabaseFormatter::Canary());
  const IPtr<TChiffreurBase> Fournisseur = Creer<TChiffreurBase>();
  TBanc Banc{false, Fournisseur};
  IChiffreur& Ancien() const { return *Gestion->GetChiffreurStocke(0); }
  IChiffreur& Courant(int32_t AIndice) const { return *Gestion->GetChiffreurCourant(AIndice); }
};

TEST(NetXi, DuringAChangeOfKeysValuesAreReadWithTheOldKeysAndWrittenWithTheNewOnes) {
  TBancRotation t;
  ASSERT_TRUE(t.Gestion->RotationEnCours());
  const TypeNetChaineChiffree stockee{ChiffrerTexte(u"12 rue des Écoles", t.Ancien())};

  const TypeChaineChiffree lue = t.Banc.Corps->DechiffrerChaine(stockee);
  EXPECT_NE(lue.ValeurChiffree(), stockee.FValeurChiffree);
  EXPECT_EQ(TexteOuIllisible(lue.ValeurChiffree(), t.Courant(0)), u"12 rue des Écoles");
  // Written back under the new keys, which the header's block now carries.
  const TypeNetChaineChiffree reecrite = t.Banc.Corps->ChiffrerChaine(lue);
  EXPECT_EQ(TexteOuIllisible(reecrite.FValeurChiffree, t.Courant(0)), u"12 rue des Écoles");
  const TypeNetChaineChiffreeSensible pin =
      t.Banc.Corps->ChiffrerChaine(TypeChaineChiffreeSensible::CreateValChiffree(ChiffrerTexte(u"1234", t.Courant(1))));
  EXPECT_EQ(TexteOuIllisible(pin.FValeurChiffree, t.Courant(1)), u"1234");

  // Once the change is over, the stored bytes are the table's: copied.
  t.Fournisseur->TerminerRotation();
  EXPECT_EQ(t.Banc.Corps->DechiffrerChaine(reecrite).ValeurChiffree(), reecrite.FValeurChiffree);
  EXPECT_EQ(t.Banc.Corps->ChiffrerChaine(lue).FValeurChiffree, lue.ValeurChiffree());
}

// Records stored enciphered whole: written during a change of keys, they
// go out under the new keys (those of the header's block), and read back
// once the change is over.
TEST(NetXi, EncipheredRecordsWrittenDuringAChangeOfKeysUseTheNewKeys) {
  TBancRotation t;
  TBanc ecrivain(true, t.Fournisseur);
  ecrivain.CreerUtil(u"Alice");
  ecrivain.CreerUtil(u"Bob");
  const TOctets octets = EcrireCorps(*ecrivain.Corps);
  t.Fournisseur->TerminerRotation();
  TBanc lecteur(true, t.Fournisseur);
  EXPECT_EQ(ErreursLecture(*lecteur.Corps, octets), String());
  EXPECT_EQ(Noms(*lecteur.Table), (std::vector<String>{u"Alice", u"Bob"}));
}

// The base's provider over a secret manager of new keys, not changing.
struct TBancSecret {
  TBancSecret() {
    Fournisseur->SetGestionSecret(Gestion);
    Banc.Table->SetFournisseurChiffreurs(Fournisseur);
  }
  const IPtr<test::TEnveloppeDeTest> Enveloppe = Creer<test::TEnveloppeDeTest>();
  const IPtr<IGestionSecretChiffrementSymetrique> Gestion =
      TGestionSecretChiffrementSymetrique::Create(Enveloppe, SCC_CertificatConfigure, TNetDatabaseFormatter::Canary());
  const IPtr<TChiffreurBase> Fournisseur = Creer<TChiffreurBase>();
  TBanc Banc{false, Fournisseur};
};

TEST(NetXi, ASensitiveFieldStoredWithTheNormalKeyReadsAndIsWrittenBackWithTheSensitiveKey) {
  TBancSecret t;
  const IPtr<IGestionSecretChiffrementSymetrique>& gestion = t.Gestion;
  TBanc& banc = t.Banc;
  const TVerificationLectureActivee verification;

  // Stored when the field was of normal sensitivity.
  const TypeNetChaineChiffreeSensible stockee{ChiffrerTexte(u"06 12 34 56 78", *gestion->GetChiffreurCourant(0))};
  const TypeChaineChiffreeSensible lue = banc.Corps->DechiffrerChaine(stockee, SD_Normale);
  EXPECT_EQ(TexteOuIllisible(lue.ValeurChiffree(), *gestion->GetChiffreurCourant(1)), u"06 12 34 56 78");
  const TypeNetChaineChiffreeSensible reecrite = banc.Corps->ChiffrerChaine(lue);
  EXPECT_EQ(TexteOuIllisible(reecrite.FValeurChiffree, *gestion->GetChiffreurCourant(1)), u"06 12 34 56 78");
  // Read again as the sensitive value it now is.
  EXPECT_EQ(banc.Corps->DechiffrerChaine(reecrite).ValeurChiffree(), reecrite.FValeurChiffree);
}

TEST(NetXi, WithTheReadCheckADamagedValueRaisesAtReading) {
  TBancSecret t;
  const IPtr<IGestionSecretChiffrementSymetrique>& gestion = t.Gestion;
  TBanc& banc = t.Banc;
  const std::vector<uint8_t> saine = ChiffrerTexte(u"12 rue des Écoles, Rennes", *gestion->GetChiffreurCourant(0));
  struct TCas {
    const char* Nom;
    std::vector<uint8_t> Valeur;
  };
  const TCas cas[] = {
      {"last byte cut", std::vector<uint8_t>(saine.begin(), saine.end() - 1)},
      {"its last block cut", std::vector<uint8_t>(saine.begin(), saine.end() - 16)},
      {"a byte more", [&] {
         std::vector<uint8_t> v = saine;
         v.push_back(0);
         return v;
       }()},
  };
  for (const TCas& c : cas) {
    // Without the check, the bytes of a base whose keys do not change are
    // taken as they are.
    EXPECT_EQ(banc.Corps->DechiffrerChaine(TypeNetChaineChiffree{c.Valeur}).ValeurChiffree(), c.Valeur) << c.Nom;
    const TVerificationLectureActivee verification;
    EXPECT_THROW(banc.Corps->DechiffrerChaine(TypeNetChaineChiffree{c.Valeur}), Exception) << c.Nom;
  }
  const TVerificationLectureActivee verification;
  EXPECT_EQ(banc.Corps->DechiffrerChaine(TypeNetChaineChiffree{saine}).ValeurChiffree(), saine);
}

TEST(NetXi, HostileCountsAndLengthsAreRefusedBeforeAnyAllocation) {
  struct TCas {
    const char* Nom;
    bool Chiffre;
    TOctets Octets;
  };
  const TCas cas[] = {
      {"count beyond the bytes", false, Entier(1) + Entier(0x7FFFFFFF) + Record(1, "A")},
      {"negative count", false, Entier(1) + Entier(-1)},
      {"count of records shorter than a marker", false, Entier(1) + Entier(3) + Entier(kMarqueArticleNonEcrit)},
      {"text length beyond the bytes", false, Entier(1) + Entier(1) + Entier(kMarqueArticleEcrit) + Entier(1) +
                                                  Entier(0x7FFFFFF0)},
      {"enciphered length beyond the bytes", true,
       Entier(1) + Entier(1) + Entier(kMarqueArticleEcrit) + Entier(0x7FFFFFF0) + Entier(0)},
  };
  for (const TCas& c : cas) {
    TBanc banc(c.Chiffre);
    EXPECT_TRUE(Contient(MessageLeve<EExceptionLectureFichier>([&] { LireCorps(*banc.Corps, c.Octets); }),
                         u"Erreur de lecture du flux"))
        << c.Nom;
    EXPECT_EQ(banc.Table->GetNbArticles(), 0) << c.Nom;
  }
}

// ---- Persistence delegate ----

TEST(NetXi, CreationThroughTheDelegateJournalsAndSignals) {
  TBanc banc;
  banc.Journaliser();
  banc.Table->SetCompteurIdent(41);
  const uint32_t numero = banc.CreerUtil(u"Alice");
  EXPECT_EQ(banc.Table->GetIdent(numero), 42u);
  EXPECT_EQ(banc.Table->GetCompteurIdent(), 42u);
  EXPECT_EQ(banc.Signal->Nombre, 1);
  ASSERT_EQ(banc.Ecrivain->Commandes.size(), 1u);
  EXPECT_EQ(banc.Notifiant->Nombre, 1);
  const TOctets& commande = banc.Ecrivain->Commandes[0].Flux;
  EXPECT_NE(std::search(commande.begin(), commande.end(), std::begin("MA"), std::end("MA") - 1), commande.end());
  EXPECT_TRUE(banc.Ecrivain->Commandes[0].Actions.Contient(ACS_EcritureDansFichier));

  // Change and deletion journal too.
  TUtil contenu = banc.Table->GetArticle(numero);
  contenu.Nom = u"Alicia";
  banc.Table->ModifierArticle(numero, contenu);
  banc.Table->SupprimerArticle(numero);
  EXPECT_EQ(banc.Ecrivain->Commandes.size(), 3u);
  EXPECT_EQ(banc.Signal->Nombre, 3);
}

// Records the operations the base publishes.
struct TAbonneOperations {
  void SurOperation(const TypeOperationXi& AOperation) {
    Operations.push_back(AOperation.Operation);
    Numeros.push_back(AOperation.Numeros.empty() ? 0 : AOperation.Numeros[0]);
  }
  TypeCallbackNotificationXi Callback() {
    return TypeCallbackNotificationXi::De<&TAbonneOperations::SurOperation>(this);
  }
  std::vector<TypeOperation> Operations;
  std::vector<uint32_t> Numeros;
};

TEST(NetXi, ChangesThroughTheDelegateArePublishedBeforeAndAfter) {
  TBanc banc;
  TAbonneOperations abonne;
  ASSERT_TRUE(banc.BaseXi->GetPublisher().Abonner(abonne.Callback(), banc.Table.Get()));
  const uint32_t numero = banc.CreerUtil(u"A");
  banc.Table->ModifierArticle(numero, TUtil{banc.Table->GetIdent(numero), u"B", 0});
  banc.Table->SupprimerArticle(numero);
  EXPECT_EQ(abonne.Operations,
            (std::vector<TypeOperation>{cNotifAvantCreation, cNotifApresCreation, cNotifAvantModification,
                                        cNotifApresModification, cNotifAvantSuppression, cNotifApresSuppression}));
  EXPECT_EQ(abonne.Numeros, (std::vector<uint32_t>{0, numero, numero, numero, numero, numero}));
  banc.BaseXi->GetPublisher().Desabonner(abonne.Callback(), banc.Table.Get());
}

TEST(NetXi, NoCommandWhileWritingIsInactiveOrJournallingNotAllowed) {
  TBanc banc;
  banc.NetBase->Controle.SetEcrivainDirect(banc.Ecrivain, banc.Notifiant);
  banc.CreerUtil(u"A");
  banc.NetBase->Controle.SetEcritureCommandesActive(true);
  banc.NetBase->Journal.SetJournalisationAutorisee(false);
  banc.CreerUtil(u"B");
  EXPECT_TRUE(banc.Ecrivain->Commandes.empty());
  EXPECT_EQ(banc.Notifiant->Nombre, 0);
  EXPECT_EQ(banc.Signal->Nombre, 2);
  // A database without command reader makes no command either.
  TJournalisationCommandes sansLecteur(banc.NetBase->Controle, nullptr);
  EXPECT_FALSE(sansLecteur.JournalisationActive());
  banc.NetBase->Journal.SetJournalisationAutorisee(true);
  EXPECT_TRUE(banc.NetBase->Journal.JournalisationActive());
}

TEST(NetXi, RefusedCreationRaisesTheResultWithTheIndexTextAndKeepsTheCounter) {
  TBanc banc;
  banc.Journaliser();
  const TIndexComparaison_* index = banc.Table->AjouterIndexNom();
  banc.CreerUtil(u"A");
  try {
    banc.CreerUtil(u"A");
    ADD_FAILURE() << "nothing raised";
  } catch (EResultat& e) {
    auto* resultat = dynamic_cast<TResultatBaseCreationImpossible*>(e.GetResultat().Get());
    ASSERT_NE(resultat, nullptr);
    EXPECT_EQ(resultat->GetDescriptionIndex(), index->ToString());
    EXPECT_EQ(resultat->GetNetXi(), banc.Corps.get());
    EXPECT_NE(dynamic_cast<EResultatAnnulation*>(&e), nullptr);
  }
  EXPECT_EQ(banc.Table->GetCompteurIdent(), 1u);
  EXPECT_EQ(banc.Ecrivain->Commandes.size(), 1u);
}

TEST(NetXi, RefusedChangeRaisesTheResultWithTheIndexText) {
  TBanc banc;
  banc.Journaliser();
  const TIndexComparaison_* index = banc.Table->AjouterIndexNom();
  banc.CreerUtil(u"A");
  const uint32_t b = banc.CreerUtil(u"B");
  try {
    banc.Table->ModifierArticle(b, TUtil{banc.Table->GetIdent(b), u"A", 0});
    ADD_FAILURE() << "nothing raised";
  } catch (EResultat& e) {
    auto* resultat = dynamic_cast<TResultatBaseModificationImpossible*>(e.GetResultat().Get());
    ASSERT_NE(resultat, nullptr);
    EXPECT_EQ(resultat->GetDescriptionIndex(), index->ToString());
  }
  EXPECT_EQ(banc.Table->GetArticle(b).Nom, u"B");
  EXPECT_EQ(banc.Ecrivain->Commandes.size(), 2u);  // the two creations only
}

// Marks each article read whose name starts with "X"; raises for "Z".
class TActionMarquage : public TActionPostLectureArticle {
 public:
  explicit TActionMarquage(TXiUtil* ATable) : TActionPostLectureArticle(nullptr), FTable(ATable) {}
  void Init() override { FActif = true; }
  std::vector<uint32_t> Marques;

 protected:
  void Executer(IPtr<IResultat>&, uint32_t ANumeroArticle) override {
    const String& nom = FTable->GetArticle(ANumeroArticle).Nom;
    if (nom == u"Z") throw Exception(u"refus de Z");
    if (nom.starts_with(u"X")) Marques.push_back(ANumeroArticle);
  }

 private:
  TXiUtil* FTable;
};

TEST(NetXi, PostReadActionsRunOnEachArticleAddedAndTheirFailuresBecomeErrors) {
  TBanc banc;
  auto action = std::make_unique<TActionMarquage>(banc.Table.Get());
  TActionMarquage* marquage = action.get();
  banc.Corps->AjouterActionPostLecture(std::move(action));
  const String erreurs =
      ErreursLecture(*banc.Corps, Entier(9) + Entier(3) + Record(1, "Xa") + Record(2, "b") + Record(3, "Z"));
  EXPECT_EQ(marquage->Marques, (std::vector<uint32_t>{banc.Table->ChercherNumeroParIdent(1)}));
  EXPECT_TRUE(Contient(erreurs, u"Exception TActionPostLectureArticle.DoExecuter refus de Z"));
  // The article stays: only the action failed.
  EXPECT_EQ(banc.Table->GetNbArticles(), 3);
}

TEST(NetXi, ACopyOfABaseLeavesTheTableWithoutDelegate) {
  IPtr<TNetBaseEssai> copie = Creer<TNetBaseEssai>();
  copie->Options = kOptionOuvertureDetachee;
  IPtr<TXiUtil> table = Creer<TXiUtil>();
  {
    auto corps = CreerPossede<TNetXiUtil>(copie.Get(), nullptr, table.Get(), String(u"Profs"), nullptr,
                                          std::vector<uint32_t>{1}, 40, false, TypeInfosArticle{});
    EXPECT_FALSE(table->GetPersistance());
  }
  TBanc banc;
  ASSERT_TRUE(banc.Table->GetPersistance());
  EXPECT_EQ(banc.Table->GetPersistance()->GetNom(), u"Profs");
  // Freeing the body frees the table from it.
  banc.Corps.reset();
  EXPECT_FALSE(banc.Table->GetPersistance());
}

TEST(NetXi, PlaceholderDelegateGivesIdentsWithoutJournal) {
  IPtr<TXiUtil> table = Creer<TXiUtil>();
  table->AjouterIndexNom();
  IPtr<TPersistanceBidonPourIdentsAuto> bidon = Creer<TPersistanceBidonPourIdentsAuto>(table.Get());
  table->SetPersistance(bidon);
  EXPECT_EQ(bidon->GetNom(), u"TXiUtil_tmp");
  const uint32_t numero = table->CreerArticle(TUtil{0, u"A", 1});
  EXPECT_EQ(table->GetIdent(numero), 1u);
  EXPECT_THROW(table->CreerArticle(TUtil{0, u"A", 1}), EExceptionCreationImpossible);
  EXPECT_EQ(table->GetCompteurIdent(), 1u);
  EXPECT_THROW(bidon->SupprimerArticles(std::vector<uint32_t>{999}), EExceptionArticleInexistant);
  table->SetPersistance(nullptr);
}

// ---- Replaying commands ----

TEST(NetXi, ReplayCases) {
  TBanc banc;
  const uint32_t a = banc.CreerUtil(u"A");
  TArticleNetXiSerialise article(banc.Corps.get(), a);
  EXPECT_EQ(banc.Corps->AppliquerCommandeArticle(article.GetEnregistrement(), false, 999), nullptr);
  EXPECT_EQ(Noms(*banc.Table), (std::vector<String>{u"A"}));

  const IPtr<IResultat> deux = banc.Corps->AppliquerCommandeSuppression(std::vector<uint32_t>{a, 0});
  ASSERT_TRUE(deux);
  EXPECT_EQ(deux->GetTexte(), u"Impossible de supprimer des articles (Profs) - Erreur = 3");
  const IPtr<IResultat> un = banc.Corps->AppliquerCommandeSuppression(std::vector<uint32_t>{0});
  ASSERT_TRUE(un);
  EXPECT_EQ(un->GetTexte(), u"Impossible de supprimer un article (Profs) - Erreur = 3");
  EXPECT_EQ(banc.Table->GetNbArticles(), 1);
}

// Reads every command a writer recorded and plays it on ABanc's base.
void Rejouer(const std::vector<TypeCommandeSerialisee>& ACommandes, TBanc& ABanc) {
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  contexte->SetInterface(kNomContexteNetBase, ABanc.NetBase);
  for (const TypeCommandeSerialisee& commande : ACommandes) {
    TFluxLectureOctets flux(commande.Flux);
    TNetFormatter lecteur(flux, contexte);
    const IPtr<TCommandeModification> lue = lecteur.LireCommandeSuivante();
    EXPECT_EQ(lue->Executer(), nullptr);
  }
}

// The table hands the delegate its caller's content without a copy, and a
// copy when that content is the article's own (which the change overwrites):
// both change, journal and replay alike.
TEST(NetXi, AChangeFromTheCallersContentOrFromTheArticlesOwnJournals) {
  TBanc banc;
  banc.Journaliser();
  const uint32_t numero = banc.CreerUtil(u"Alice");
  const TUtil contenu{banc.Table->GetIdent(numero), u"Alicia", 3};
  banc.Table->ModifierArticle(numero, contenu);
  EXPECT_EQ(contenu.Nom, u"Alicia");
  banc.Table->ModifierArticle(numero, *banc.Table->Contenu(numero));
  ASSERT_EQ(banc.Ecrivain->Commandes.size(), 3u);
  EXPECT_EQ(banc.Ecrivain->Commandes[2].Flux, banc.Ecrivain->Commandes[1].Flux);
  EXPECT_EQ(banc.Table->GetArticle(numero).Age, 3);
  EXPECT_EQ(banc.Signal->Nombre, 3);
  TBanc copie;
  Rejouer(banc.Ecrivain->Commandes, copie);
  EXPECT_EQ(Noms(*copie.Table), (std::vector<String>{u"Alicia"}));
}

TEST(NetXi, ArticleCommandsReplayedElsewhereGiveTheSameTable) {
  TBanc source;
  source.Journaliser();
  TBanc copie;
  copie.CreerUtil(u"Déjà là");  // the copy's numbers differ from the source's
  source.Table->SetCompteurIdent(10);
  const uint32_t a = source.CreerUtil(u"A");
  const uint32_t b = source.CreerUtil(u"B");
  TUtil contenu = source.Table->GetArticle(a);
  contenu.Nom = u"A2";
  source.Table->ModifierArticle(a, contenu);
  source.Table->SupprimerArticle(b);
  source.CreerUtil(u"C");

  Rejouer(source.Ecrivain->Commandes, copie);
  EXPECT_EQ(Noms(*copie.Table), (std::vector<String>{u"Déjà là", u"A2", u"C"}));
  EXPECT_EQ(copie.Table->GetCompteurIdent(), source.Table->GetCompteurIdent());
  EXPECT_NE(copie.Table->ChercherNumeroParIdent(11), 0u);
  EXPECT_EQ(copie.Table->ChercherNumeroParIdent(12), 0u);
}

// The streams an article command is written through keep their blocks from
// one command to the next: a shorter record after a longer one carries
// nothing of it, enciphered or not, and the commands replay elsewhere.
TEST(NetXi, CommandsOfShorterRecordsAfterLongerOnesReplayElsewhere) {
  for (const bool chiffre : {false, true}) {
    SCOPED_TRACE(chiffre);
    const IPtr<IFournisseurChiffreurs> chiffreur = Creer<TChiffreurBaseNetBase>();
    TBanc source(chiffre, chiffreur);
    source.Journaliser();
    TBanc copie(chiffre, chiffreur);
    const uint32_t a = source.CreerUtil(String(300, u'a'));
    const uint32_t b = source.CreerUtil(u"B");
    const auto renommer = [&](uint32_t ANumero, String ANom) {
      TUtil contenu = source.Table->GetArticle(ANumero);
      contenu.Nom = std::move(ANom);
      source.Table->ModifierArticle(ANumero, contenu);
    };
    renommer(a, u"A");
    renommer(b, String(40, u'b'));
    renommer(b, u"C");
    ASSERT_EQ(source.Ecrivain->Commandes.size(), 5u);
    EXPECT_LT(source.Ecrivain->Commandes[2].Flux.size(), source.Ecrivain->Commandes[0].Flux.size());
    EXPECT_LT(source.Ecrivain->Commandes[4].Flux.size(), source.Ecrivain->Commandes[3].Flux.size());
    Rejouer(source.Ecrivain->Commandes, copie);
    EXPECT_EQ(Noms(*copie.Table), (std::vector<String>{u"A", u"C"}));
  }
}

TEST(NetXi, AnArticleCommandNotYetReadCannotBeWritten) {
  const IPtr<TCommandeModificationArticleElementaire> vide = Creer<TCommandeModificationArticleElementaire>(true);
  TMemoryStream flux;
  TNetFormatter ecrivain(flux, nullptr);
  EXPECT_THROW(ecrivain.EcrireCommande(*vide), EArgumentException);
}

TEST(NetXi, ACommandPlayedDuringATransactionIsRefused) {
  TBanc source;
  source.Journaliser();
  source.CreerUtil(u"A");
  TBanc copie;
  copie.NetBase->EnTransaction = true;
  EXPECT_EQ(MessageLeve<EExceptionTraitementCommandeSousTransaction>(
                [&] { Rejouer(source.Ecrivain->Commandes, copie); }),
            u"Tentative de modification de la base pendant une transaction.");
  EXPECT_EQ(copie.Table->GetNbArticles(), 0);
  // The database was told to play it when its outermost transaction ends.
  EXPECT_EQ(copie.NetBase->ExecutionsDifferees, 1);
}

// ---- Article commands: wire form, reading, deletion cases ----

TOctets LireFixture(const char* ANom) {
  std::ifstream fichier(DossierFixtures() / "commandes_articles" / ANom, std::ios::binary);
  return TOctets(std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>());
}

// The article block of "MA": its length, the Ident, then the net record
// (which holds the Ident too, then Nom).
TOctets BlocArticle(uint32_t AIdent, std::string_view ANom) {
  const TOctets article = Entier(static_cast<int32_t>(AIdent)) + Entier(static_cast<int32_t>(AIdent)) +
                          Entier(static_cast<int32_t>(ANom.size())) + TOctets(ANom.begin(), ANom.end());
  return Entier(static_cast<int32_t>(article.size())) + article;
}

bool FinitPar(const TOctets& AOctets, const TOctets& AFin) {
  return AOctets.size() >= AFin.size() && std::equal(AFin.begin(), AFin.end(), AOctets.end() - AFin.size());
}

TEST(NetXi, GoldenBytesOfArticleCommands) {
  TBanc banc;
  banc.Journaliser();
  banc.Table->SetCompteurIdent(6);
  const uint32_t numero = banc.CreerUtil(u"Al");
  banc.Table->ModifierArticle(numero, TUtil{7, u"Bob", 0});
  banc.Table->SupprimerArticle(numero);
  ASSERT_EQ(banc.Ecrivain->Commandes.size(), 3u);
  const TOctets& creation = banc.Ecrivain->Commandes[0].Flux;
  const TOctets& modification = banc.Ecrivain->Commandes[1].Flux;
  const TOctets& suppression = banc.Ecrivain->Commandes[2].Flux;
  // A "CMD" block: the alias, the target's name, then the command's own
  // payload.
  EXPECT_EQ(creation, LireFixture("ma_creation.bin"));
  EXPECT_EQ(modification, LireFixture("ma_modification.bin"));
  EXPECT_EQ(suppression, LireFixture("sb_suppression.bin"));
  // The kind takes four bytes; the article block is its length, the Ident
  // and the net record.
  EXPECT_TRUE(FinitPar(creation, Entier(0) + BlocArticle(7, "Al")));
  EXPECT_TRUE(FinitPar(modification, Entier(1) + BlocArticle(7, "Bob")));
  EXPECT_TRUE(FinitPar(suppression, Entier(1) + Entier(7)));
}

// The command a writer recorded, read back on ABanc's base.
IPtr<TCommandeModification> LireCommandeSur(const TOctets& AFlux, TBanc& ABanc) {
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  contexte->SetInterface(kNomContexteNetBase, ABanc.NetBase);
  TFluxLectureOctets flux(AFlux);
  TNetFormatter lecteur(flux, contexte);
  return lecteur.LireCommandeSuivante();
}

TEST(NetXi, AnArticleReadIsDecodedOnceAndOnlyWhenAsked) {
  TBanc source;
  source.Journaliser();
  source.CreerUtil(u"A");
  TBanc copie;
  const IPtr<TCommandeModification> lue = LireCommandeSur(source.Ecrivain->Commandes[0].Flux, copie);
  auto* article = dynamic_cast<TCommandeModificationArticleElementaire*>(lue.Get());
  ASSERT_NE(article, nullptr);
  EXPECT_TRUE(article->ArticleEnAttente());
  TArticleNetXiSerialise* decode = article->GetArticle();
  ASSERT_NE(decode, nullptr);
  EXPECT_FALSE(article->ArticleEnAttente());
  EXPECT_EQ(decode->GetIdent(), 1u);
  EXPECT_EQ(article->GetArticle(), decode);
}

TEST(NetXi, HostileArticleCommandsAreRefused) {
  TBanc source;
  source.Journaliser();
  source.CreerUtil(u"A");
  const TOctets bon = source.Ecrivain->Commandes[0].Flux;
  const size_t debutGenre = bon.size() - (Entier(0) + BlocArticle(1, "A")).size();
  const TOctets tete(bon.begin(), bon.begin() + static_cast<std::ptrdiff_t>(debutGenre));
  const TOctets article = Entier(1) + Entier(1) + Entier(1) + TOctets{'A'};
  struct TCas {
    const char* Nom;
    TOctets Flux;
  };
  const TCas cas[] = {
      {"unknown kind", tete + Entier(2) + BlocArticle(1, "A")},
      {"block longer than what remains", tete + Entier(0) + Entier(1000) + article},
      {"negative block length", tete + Entier(0) + Entier(-1) + article},
      {"block shorter than its record", tete + Entier(0) + Entier(10) + article},
      {"bytes after the record in the block", tete + Entier(0) + Entier(14) + article + TOctets{0}},
  };
  for (const TCas& c : cas) {
    TBanc copie;
    EXPECT_ANY_THROW(static_cast<void>(LireCommandeSur(c.Flux, copie)->Executer())) << c.Nom;
    EXPECT_EQ(copie.Table->GetNbArticles(), 0) << c.Nom;
  }
}

TEST(NetXi, DeletionCommandCases) {
  TBanc source;
  source.Journaliser();
  const uint32_t a = source.CreerUtil(u"A");
  const uint32_t b = source.CreerUtil(u"B");
  TBanc copie;
  Rejouer(source.Ecrivain->Commandes, copie);
  source.Ecrivain->Commandes.clear();
  source.Table->SupprimerArticles(std::vector<uint32_t>{a, b});
  ASSERT_EQ(source.Ecrivain->Commandes.size(), 1u);

  // A's Ident has gone on the copy: B alone is deleted.
  copie.Table->TCustomXi::SupprimerArticles(std::vector<uint32_t>{copie.Table->ChercherNumeroParIdent(1)});
  Rejouer(source.Ecrivain->Commandes, copie);
  EXPECT_EQ(copie.Table->GetNbArticles(), 0);
  // Every Ident has gone: a deletion of nothing, no error.
  copie.CreerUtil(u"C");
  const IPtr<TCommandeModification> lue = LireCommandeSur(source.Ecrivain->Commandes[0].Flux, copie);
  EXPECT_TRUE(dynamic_cast<TCommandeSuppressionArticles&>(*lue).GetNumeros().empty());
  EXPECT_EQ(lue->Executer(), nullptr);
  EXPECT_EQ(Noms(*copie.Table), (std::vector<String>{u"C"}));

  // A number without article cannot be written: nothing is journalled.
  source.Ecrivain->Commandes.clear();
  const IPtr<TCommandeSuppressionArticles> sansArticle =
      Creer<TCommandeSuppressionArticles>(source.Corps.get(), std::vector<uint32_t>{999});
  EXPECT_THROW(source.NetBase->Journal.Journaliser(*sansArticle), EExceptionArticleInexistant);
  EXPECT_TRUE(source.Ecrivain->Commandes.empty());
  EXPECT_EQ(source.Notifiant->Nombre, 3);
}

TEST(NetXi, AnEmptyDeletionJournalsNothing) {
  TBanc banc;
  banc.Journaliser();
  banc.Corps->SupprimerArticles({});
  EXPECT_TRUE(banc.Ecrivain->Commandes.empty());
  EXPECT_EQ(banc.Notifiant->Nombre, 0);
}

TEST(NetXi, AChangeOfAnIdentTheCopyLacksChangesNothing) {
  TBanc source;
  source.Journaliser();
  const uint32_t a = source.CreerUtil(u"A");
  source.Table->ModifierArticle(a, TUtil{1, u"A2", 0});
  TBanc copie;
  copie.Table->SetCompteurIdent(50);
  copie.CreerUtil(u"Autre");
  const IPtr<TCommandeModification> lue = LireCommandeSur(source.Ecrivain->Commandes[1].Flux, copie);
  EXPECT_EQ(lue->Executer(), nullptr);
  EXPECT_EQ(Noms(*copie.Table), (std::vector<String>{u"Autre"}));
}

// The table as text, one "Ident:Nom" per article in Ident order.
std::string EtatTexte(const TXiUtil& ATable) {
  std::string texte;
  for (const uint32_t numero : ATable.ListerNumerosParIdent())
    texte += std::to_string(ATable.GetIdent(numero)) + ":" + StringVersUtf8(ATable.GetArticle(numero).Nom) + ";";
  return texte;
}

// Changes replayed in turn find their article whatever lies between the
// numbers: the same article many times in a row, the next one, one before,
// numbers reused by deletions and creations, articles the copy's own
// numbering shifts, and an Ident gone whose number another article took.
TEST(NetXi, ReplayedChangesFindTheirArticleWhateverTheNumbersBetweenThem) {
  TBanc source;
  source.Journaliser();
  TBanc copie;
  copie.CreerUtil(u"Déjà là");  // the copy's numbers differ from the source's
  source.Table->SetCompteurIdent(10);
  std::vector<uint32_t> numeros;
  for (const char16_t* nom : {u"A", u"B", u"C", u"D"}) numeros.push_back(source.CreerUtil(nom));
  source.Table->SupprimerArticle(numeros[1]);
  numeros[1] = source.CreerUtil(u"E");
  const auto renommer = [&](size_t AQuel, const String& ANom) {
    TUtil contenu = source.Table->GetArticle(numeros[AQuel]);
    contenu.Nom = ANom;
    source.Table->ModifierArticle(numeros[AQuel], contenu);
  };
  renommer(2, u"C1");
  renommer(1, u"E1");
  renommer(0, u"A1");
  for (int i = 2; i <= 5; ++i) renommer(2, Format(u"C%d", i));
  renommer(3, u"D1");
  renommer(1, u"E2");
  renommer(0, u"A2");

  Rejouer(source.Ecrivain->Commandes, copie);
  EXPECT_EQ(EtatTexte(*copie.Table), "1:Déjà là;11:A2;13:C5;14:D1;15:E2;");
  EXPECT_EQ(EtatTexte(*copie.Table).substr(std::string_view("1:Déjà là;").size()), EtatTexte(*source.Table));

  // C's Ident gone on the copy, its number taken by a new article: a change
  // of C changes nothing there.
  const size_t avant = source.Ecrivain->Commandes.size();
  renommer(2, u"C6");
  renommer(2, u"C7");
  const std::vector<TypeCommandeSerialisee> changementsC(
      source.Ecrivain->Commandes.begin() + static_cast<std::ptrdiff_t>(avant), source.Ecrivain->Commandes.end());
  Rejouer({changementsC[0]}, copie);
  copie.Table->SupprimerArticle(copie.Table->ChercherNumeroParIdent(13));
  copie.Table->SetCompteurIdent(50);
  copie.CreerUtil(u"F");
  Rejouer({changementsC[1]}, copie);
  EXPECT_EQ(EtatTexte(*copie.Table), "1:Déjà là;11:A2;14:D1;15:E2;51:F;");
}

// Article commands read back and alive together each keep their own record,
// whichever was decoded or went first.
TEST(NetXi, ArticleCommandsAliveTogetherKeepTheirOwnRecords) {
  TBanc source;
  source.Journaliser();
  for (const char16_t* nom : {u"Alice Martin-Durand", u"Bob", u"Carole Lefebvre-Dupont"}) source.CreerUtil(nom);
  TBanc copie;
  const auto nomDe = [](const IPtr<TCommandeModification>& ACommande) {
    TArticleNetXiSerialise* article = dynamic_cast<TCommandeModificationArticleElementaire&>(*ACommande).GetArticle();
    return static_cast<const TUtilNet*>(article->GetEnregistrement()->GetAdresseValeur())->Nom;
  };
  IPtr<TCommandeModification> premiere = LireCommandeSur(source.Ecrivain->Commandes[0].Flux, copie);
  const IPtr<TCommandeModification> deuxieme = LireCommandeSur(source.Ecrivain->Commandes[1].Flux, copie);
  EXPECT_EQ(nomDe(premiere), u"Alice Martin-Durand");
  EXPECT_EQ(nomDe(deuxieme), u"Bob");
  premiere = nullptr;
  const IPtr<TCommandeModification> troisieme = LireCommandeSur(source.Ecrivain->Commandes[2].Flux, copie);
  EXPECT_EQ(nomDe(troisieme), u"Carole Lefebvre-Dupont");
  EXPECT_EQ(nomDe(deuxieme), u"Bob");
  // A command made to be written holds its own record too.
  const uint32_t alice = source.Table->ChercherNumeroParIdent(1);
  const IPtr<TCommandeModificationArticleElementaire> faite =
      Creer<TCommandeModificationArticleElementaire>(source.Corps.get(), alice, false);
  EXPECT_EQ(faite->GetArticle()->GetIdent(), 1u);
  EXPECT_EQ(nomDe(deuxieme), u"Bob");
  EXPECT_EQ(nomDe(troisieme), u"Carole Lefebvre-Dupont");
  for (const IPtr<TCommandeModification>& commande : {deuxieme, troisieme}) EXPECT_EQ(commande->Executer(), nullptr);
  EXPECT_EQ(Noms(*copie.Table), (std::vector<String>{u"Bob", u"Carole Lefebvre-Dupont"}));
}

// An article command written in another encoding than UTF-8 reads back its
// texts in it, and one read after it in UTF-8 in UTF-8.
TEST(NetXi, ArticleCommandsReadBackInTheEncodingTheyWereWrittenIn) {
  TBanc source;
  source.Journaliser();
  source.CreerUtil(u"Zoé");
  const uint32_t numero = source.Table->ChercherNumeroParIdent(1);
  TBanc copie;
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  contexte->SetInterface(kNomContexteNetBase, copie.NetBase);
  const auto nomDe = [](TCommandeModification& ACommande) {
    TArticleNetXiSerialise* article = dynamic_cast<TCommandeModificationArticleElementaire&>(ACommande).GetArticle();
    return static_cast<const TUtilNet*>(article->GetEnregistrement()->GetAdresseValeur())->Nom;
  };
  for (const TEncoding* encodage : {TEncoding::Unicode(), TEncoding::UTF8(), TEncoding::Unicode()}) {
    SCOPED_TRACE(encodage->CodePage());
    const IPtr<TCommandeModificationArticleElementaire> faite =
        Creer<TCommandeModificationArticleElementaire>(source.Corps.get(), numero, false);
    TMemoryStream flux;
    TNetFormatter ecrivain(flux, contexte);
    ecrivain.SetEncodage(encodage);
    ecrivain.EcrireCommande(*faite);
    flux.SetPosition(0);
    TNetFormatter lecteur(flux, contexte);
    lecteur.SetEncodage(encodage);
    const IPtr<TCommandeModification> lue = lecteur.LireCommandeSuivante();
    ASSERT_TRUE(lue);
    EXPECT_EQ(nomDe(*lue), u"Zoé");
  }
}

constexpr char kVariableJournal[] = "QL_TEST_JOURNAL_NETXI";

// In another process: a copy whose numbers differ plays the commands of the
// file (each behind its 4-byte length) and tells its table.
TEST(NetXi, DISABLED_RoleCopieRejoue) {
  std::ifstream fichier(std::getenv(kVariableJournal), std::ios::binary);
  const TOctets octets{std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
  std::vector<TypeCommandeSerialisee> commandes;
  for (size_t position = 0; position + 4 <= octets.size();) {
    uint32_t taille = 0;
    std::memcpy(&taille, octets.data() + position, 4);
    position += 4;
    ASSERT_LE(taille, octets.size() - position);
    commandes.push_back({TOctets(octets.begin() + static_cast<std::ptrdiff_t>(position),
                                 octets.begin() + static_cast<std::ptrdiff_t>(position + taille)),
                         {}});
    position += taille;
  }
  // An article of its own takes the first number: the numbers differ.
  TBanc copie;
  copie.Table->SetCompteurIdent(100);
  copie.CreerUtil(u"Local");
  Rejouer(commandes, copie);
  test::SignalerAuParent(EtatTexte(*copie.Table));
}

TEST(NetXi, CommandsPlayedInAnotherProcessGiveTheSameTable) {
  TBanc source;
  source.Journaliser();
  const uint32_t a = source.CreerUtil(u"Anne");
  const uint32_t b = source.CreerUtil(u"Bruno");
  const uint32_t c = source.CreerUtil(u"Chloé");
  source.Table->ModifierArticle(b, TUtil{2, u"Bruna", 0});
  source.Table->SupprimerArticles(std::vector<uint32_t>{a, c});
  source.CreerUtil(u"Denis");
  TDossierTemporaireTest dossier;
  const std::filesystem::path chemin = dossier.Chemin() / "journal.cmd";
  {
    std::ofstream fichier(chemin, std::ios::binary);
    for (const TypeCommandeSerialisee& commande : source.Ecrivain->Commandes) {
      const TOctets bloc = Entier(static_cast<int32_t>(commande.Flux.size())) + commande.Flux;
      fichier.write(reinterpret_cast<const char*>(bloc.data()), static_cast<std::streamsize>(bloc.size()));
    }
  }
  std::unique_ptr<platform::TProcessusEnfant> enfant;
  {
    TVariableEnvironnementTemporaire variable(kVariableJournal, chemin.string().c_str());
    enfant = test::LancerRoleEnfant("NetXi.DISABLED_RoleCopieRejoue");
  }
  EXPECT_EQ(test::LigneRoleEnfant(*enfant), EtatTexte(*source.Table) + "101:Local;");
  EXPECT_EQ(EtatTexte(*source.Table), "2:Bruna;4:Denis;");
}

// ---- Copies follow ----

constexpr TGUID kIdConsole = QL_GUID("{4A8C2E61-95B3-4D07-8F1A-C36E0B9D5714}");
constexpr TGUID kIdAutre = QL_GUID("{B17D5F30-2C84-46E9-A05B-7E93D1C4A862}");

// What a copy must share with its original: each article's Ident and
// stored name, and the ident counter.
struct TEtatTable {
  std::map<uint32_t, String> Articles;
  uint32_t Compteur = 0;
  bool operator==(const TEtatTable&) const = default;
};

TEtatTable EtatTable(const TXiUtil& ATable) {
  TEtatTable etat{{}, ATable.GetCompteurIdent()};
  for (const uint32_t numero : ATable.ListerNumerosParIdent())
    etat.Articles.emplace(ATable.GetIdent(numero), ATable.GetArticle(numero).Nom);
  return etat;
}

// The controller journals with a writer and a notifier; the console is
// filled by reading the controller's body, then follows it through the
// commands its notification manager receives.
class CopiesSuivent : public ::testing::Test {
 protected:
  CopiesSuivent() {
    // Read from a body, the console numbers its articles afresh: the
    // article gone leaves the controller's numbers apart from the console's.
    const uint32_t parti = Controleur.CreerUtil(u"Parti");
    for (const char16_t* nom : {u"A", u"B", u"C"}) Controleur.CreerUtil(nom);
    Controleur.Table->SupprimerArticle(parti);
    Console.NetBase->IdProxies = kIdConsole;
    LireCorps(*Console.Corps, EcrireCorps(*Controleur.Corps));
    TSetupBaseXi::SetFournisseurServices(*Console.BaseXi, nullptr, &Gestionnaire);
    Gestionnaire.GetInvocateur<IAbonneExecutionCommandesSurClient>()->AjouterAbonne(Abonne);
    TGestionNotificationsCommandesModifications::Installer(*Console.NetBase);
    Controleur.Journaliser();
  }
  ~CopiesSuivent() override { TSetupBaseXi::SetFournisseurServices(*Console.BaseXi, nullptr, nullptr); }

  // The commands the controller notified since the last publication, as
  // the console's manager receives them from the program AIdSource.
  void Publier(const TGUID& AIdSource) {
    Gestionnaire.GetInvocateur<INotifieurCSCommandesModifications>()
        ->InvocateurDe<INotifieurCSCommandesModifications>()
        ->SurNotificationCommandes(TOctetsPartages::Composer(std::exchange(Controleur.Notifiant->Bloc, {})), AIdSource);
  }

  TGestionnaireInvocateursMultiplesCS Gestionnaire;
  IPtr<TAbonneEmetteurDeTest> Abonne = Creer<TAbonneEmetteurDeTest>();
  TBanc Controleur;
  TBanc Console;
};

TEST_F(CopiesSuivent, RandomTransactionsOnTheControllerLeaveBothBasesEqual) {
  ASSERT_EQ(EtatTable(*Console.Table), EtatTable(*Controleur.Table));
  std::mt19937 aleatoire(38);
  auto tirer = [&](size_t ANombre) { return std::uniform_int_distribution<size_t>(0, ANombre - 1)(aleatoire); };
  std::vector<bool> emetteursAttendus;
  for (int32_t transaction = 0; transaction < 40; ++transaction) {
    const size_t nombreOperations = 1 + tirer(5);
    for (size_t operation = 0; operation < nombreOperations; ++operation) {
      std::vector<uint32_t> numeros = Controleur.Table->ListerNumerosParIdent();
      const size_t genre = numeros.empty() ? 0 : tirer(3);
      if (genre == 0) {
        Controleur.CreerUtil(Format(u"N%d.%d", transaction, static_cast<int32_t>(operation)));
      } else if (genre == 1) {
        const uint32_t numero = numeros[tirer(numeros.size())];
        TUtil contenu = Controleur.Table->GetArticle(numero);
        contenu.Nom += u"'";
        Controleur.Table->ModifierArticle(numero, contenu);
      } else {
        std::shuffle(numeros.begin(), numeros.end(), aleatoire);
        numeros.resize(std::min<size_t>(numeros.size(), 1 + tirer(2)));
        Controleur.Table->SupprimerArticles(numeros);
      }
    }
    const bool parLaConsole = tirer(2) == 0;
    Publier(parLaConsole ? kIdConsole : kIdAutre);
    emetteursAttendus.push_back(parLaConsole);
    ASSERT_EQ(EtatTable(*Console.Table), EtatTable(*Controleur.Table)) << "after transaction " << transaction;
  }
  EXPECT_EQ(Abonne->Emetteurs, emetteursAttendus);

  // An empty stream is ignored.
  Publier(kIdAutre);
  EXPECT_EQ(Abonne->Emetteurs.size(), emetteursAttendus.size());
}

TEST_F(CopiesSuivent, AResultWrittenOnTheControllerNamesTheConsolesNumbers) {
  Controleur.CreerUtil(u"D");
  Publier(kIdAutre);
  const std::vector<uint32_t> numeros = Controleur.Table->ListerNumerosParIdent();

  const IPtr<TResultatOperationTableau> resultat = Creer<TResultatOperationTableau>();
  resultat->SetTable(Controleur.Table.Get());
  for (const uint32_t numero : numeros) resultat->AjouterSucces(numero, 0);
  resultat->AjouterResultat(Creer<TErreur>(u"échec"), numeros.back(), true);
  TMemoryStream ecrit;
  const IPtr<IContexteSerialisation> contexteControleur;
  {
    TFormateurBinaireLocal formateur(ecrit, contexteControleur);
    formateur.EcrireObjet(IPtr<IResultat>(static_cast<IResultat*>(resultat.Get())), TFSTout::Classe());
  }
  const TOctets octets = ecrit.Bytes();
  TFluxLectureOctets flux(octets);
  const IPtr<IContexteSerialisation> contexteConsole = Creer<TContexteSerialisation>();
  contexteConsole->SetInterface(kNomContexteNetBase, Console.NetBase);
  TFormateurBinaireLocal lecteur(flux, contexteConsole);
  const IPtr<IResultat> lu = Interroger<IResultat>(lecteur.LireObjet(TFSTout::Classe()));
  auto* relu = dynamic_cast<TResultatOperationTableau*>(lu.Get());
  ASSERT_NE(relu, nullptr);
  EXPECT_EQ(relu->GetTable(), Console.Table.Get());
  const uint32_t dernierConsole = Console.Table->ChercherNumeroParIdent(Controleur.Table->GetIdent(numeros.back()));
  EXPECT_NE(dernierConsole, numeros.back());
  EXPECT_EQ(relu->GetEchecs(), std::vector<uint32_t>{dernierConsole});
}

}  // namespace
}  // namespace ql::test_NetXi
