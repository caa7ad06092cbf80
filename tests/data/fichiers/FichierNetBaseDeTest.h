// Test helpers of the NetBase file format: a file object and database
// object in one (TFichierNetBaseDeTest) that writes its items in order and
// records the header a read hands it, two small data items (a tiny table of
// integers and a parameter set of texts), the commands' item, and a writer of
// the older header sub-versions.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/netdonnees/CommandeNotification.h"
#include "data/fichiers/FichierNetBase.h"
#include "data/format/ListeNetFormatterClass.h"
#include "data/format/GestionSecretChiffrementSymetrique.h"
#include "data/format/NetDatabaseFormatter.h"
#include "data/netbase/NetDonneeNotification.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/ContexteSerialisation.h"

namespace ql::tests {

// A tiny table: its version, then a count and the integers.
class TNetTableEntiersDeTest : public TCustomNetDonnee {
  QL_CLASSE(TNetTableEntiersDeTest, TCustomNetDonnee)

 public:
  TNetTableEntiersDeTest(String ANom, std::vector<int32_t> AValeurs)
      : TCustomNetDonnee(nullptr, std::move(ANom)), Valeurs(std::move(AValeurs)) {}
  std::vector<int32_t> Valeurs;

 protected:
  IPtr<IResultat> SerialiserEntete(IFormatter& AFormateur) override {
    AFormateur.EcrireInteger(1);
    return nullptr;
  }
  IPtr<IResultat> SerialiserDonnees(IFormatter& AFormateur) override {
    AFormateur.EcrireInteger(static_cast<int32_t>(Valeurs.size()));
    for (const int32_t valeur : Valeurs) AFormateur.EcrireInteger(valeur);
    return nullptr;
  }
  IPtr<IResultat> DeserialiserEntete(IFormatter& AFormateur) override {
    (void)AFormateur.LireInteger();
    return nullptr;
  }
  IPtr<IResultat> DeserialiserDonnees(IFormatter& AFormateur) override {
    Valeurs.assign(static_cast<size_t>(AFormateur.LireNombreElements(4)), 0);
    for (int32_t& valeur : Valeurs) valeur = AFormateur.LireInteger();
    return nullptr;
  }
};

// A parameter set: names and values.
class TNetParametresDeTest : public TCustomNetDonnee {
  QL_CLASSE(TNetParametresDeTest, TCustomNetDonnee)

 public:
  TNetParametresDeTest(String ANom, std::map<String, String> AValeurs)
      : TCustomNetDonnee(nullptr, std::move(ANom)), Valeurs(std::move(AValeurs)) {}
  std::map<String, String> Valeurs;

 protected:
  IPtr<IResultat> SerialiserEntete(IFormatter&) override { return nullptr; }
  IPtr<IResultat> SerialiserDonnees(IFormatter& AFormateur) override {
    AFormateur.EcrireInteger(static_cast<int32_t>(Valeurs.size()));
    for (const auto& [nom, valeur] : Valeurs) {
      AFormateur.EcrireString(nom);
      AFormateur.EcrireString(valeur);
    }
    return nullptr;
  }
  IPtr<IResultat> DeserialiserEntete(IFormatter&) override { return nullptr; }
  IPtr<IResultat> DeserialiserDonnees(IFormatter& AFormateur) override {
    Valeurs.clear();
    const int32_t nombre = AFormateur.LireNombreElements(8);
    for (int32_t i = 0; i < nombre; ++i) {
      String nom = AFormateur.LireString();
      Valeurs[nom] = AFormateur.LireString();
    }
    return nullptr;
  }
};

// The file object and the database object of the tests. Items to write are
// written in order; items to read are found by name unless skipped.
class TFichierNetBaseDeTest
    : public TImplemente<TObjetInterfacable, IFichierNetBase, IBaseNetFormatter, IListeNetDonnees> {
  QL_CLASSE(TFichierNetBaseDeTest, TObjetInterfacable)

 public:
  TFichierNetBaseDeTest() : TImplemente(true) {}

  // What the header is written from.
  TypeVersion Version = TypeVersion::Create({3, 1, 7});
  uint8_t Produit = 5;
  uint8_t Genre = KAP_Controleur;
  uint8_t Pays = 0;
  bool Copie = false;
  String Identifiant = u"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
  uint32_t Drapeaux = 1;
  // None: a fixed, unsealed secret, so that written bytes do not vary.
  IPtr<IGestionSecretChiffrementSymetrique> Fournisseur = Creer<TSecretNetBaseScelle>(
      nullptr, std::vector<uint8_t>{1, 2, 3, 4}, std::vector<uint8_t>{5, 6, 7, 8}, true);
  int32_t NombreAnnonce = -1;  // -1: the number of items
  std::vector<TCustomNetDonnee*> Items;
  // Found by name but not written (the commands' item).
  std::vector<TCustomNetDonnee*> Autres;
  std::vector<String> Ignores;
  std::vector<uint8_t> Parametres;

  // What a read handed over.
  TypeEnteteLuNetBase EnteteRecu;
  int32_t EntetesRecus = 0;
  std::vector<uint8_t> ParametresLus;
  // Also the file's open formatter for the registry.
  IFormatter* Ouvert = nullptr;
  String Extension = u".profil";

  String GetNomFichier() override { return u"base.profil"; }
  IFormatter* GetFichierReseauOuvert() override { return Ouvert; }
  String GetExtension() override { return Extension; }
  IBaseNetFormatter* GetBaseNetFormatter() override { return this; }
  void EcrireParametres(IFormatter& AFormateur) override {
    if (!Parametres.empty()) AFormateur.EcrireBuffer(Parametres.data(), static_cast<int64_t>(Parametres.size()));
  }
  void LireParametres(IFormatter& AFormateur) override {
    ParametresLus.assign(Parametres.size(), 0);
    if (!ParametresLus.empty()) AFormateur.LireBuffer(ParametresLus.data(), static_cast<int64_t>(ParametresLus.size()));
  }

  TypeVersion GetVersionCourante() override { return Version; }
  uint8_t GetProduitEcrivain() override { return Produit; }
  uint8_t GetGenreLogicielEcrivain() override { return Genre; }
  uint8_t GetPaysDistribution() override { return Pays; }
  IPtr<IGestionSecretChiffrementSymetrique> GetFournisseurSecret() override { return Fournisseur; }
  bool EcritureEnCopie() override { return Copie; }
  int32_t GetNombreNetDonneesNommees() override {
    return NombreAnnonce >= 0 ? NombreAnnonce : static_cast<int32_t>(Items.size());
  }
  String GetIdentifiantBase() override { return Identifiant; }
  uint32_t GetDrapeauxEntete() override { return Drapeaux; }
  void VerifierDrapeauxEntete() override {
    if ((Drapeaux & 3u) == 0) throw Exception(u"Impossible de rétrograder une base SAV en base Client");
  }
  void RecevoirEntete(const TypeEnteteLuNetBase& AEntete) override {
    EnteteRecu = AEntete;
    ++EntetesRecus;
  }
  TCustomNetDonnee* TrouverNetDonneeALire(const String& ANom) override {
    for (const String& ignore : Ignores)
      if (ignore == ANom) return nullptr;
    return TrouverNetDonnee(ANom);
  }
  TCustomNetDonnee* TrouverNetDonnee(StringView ANom) override {
    for (const auto* liste : {&Items, &Autres})
      for (TCustomNetDonnee* item : *liste)
        if (item->GetNom() == ANom) return item;
    return nullptr;
  }
};

using TClasseNetFormatterDeTest = TClasseNetDatabaseFormatter<TNetDatabaseFormatter, 341, 5>;

// The registry whose one class, to write and to read, is the test class.
// Raises the error a writer or a setter answers: what these helpers prepare
// must succeed, in a test as in a bench or a fuzz target.
inline void LeverSiErreur(const IPtr<IResultat>& AResultat) {
  if (AResultat && AResultat->EstErreur()) AResultat->CreerException()->Lever();
}

inline IPtr<IListeNetFormatterClass> ListeNetFormatterClassDeTest(IPtr<IInterface> ASourceSecret = nullptr) {
  return TListeNetFormatterClass::Creer<TListeNetFormatterClassUnique<TClasseNetFormatterDeTest>>(
      std::move(ASourceSecret));
}

// A formatter of the test class over AFlux for AFichier; the context finds
// AFichier's items for the commands.
struct TFormateurNetDeTest {
  TFormateurNetDeTest(TStream& AFlux, TFichierNetBaseDeTest& AFichier, IPtr<IInterface> ASource = nullptr)
      : Contexte(Creer<TContexteSerialisation>()), Base(AFlux, Contexte) {
    Contexte->SetInterface(kNomContexteNetBase, IPtr<IListeNetDonnees>(&AFichier));
    Formateur = TClasseNetFormatterDeTest::Classe().CreerSurFichier(AFichier, Base, ASource);
  }
  TNetDatabaseFormatter& operator*() { return static_cast<TNetDatabaseFormatter&>(*Formateur); }
  TNetDatabaseFormatter* operator->() { return static_cast<TNetDatabaseFormatter*>(Formateur.get()); }

  IPtr<IContexteSerialisation> Contexte;
  TNetFormatter Base;
  std::unique_ptr<TNetFormatter> Formateur;
};

// Writes a whole file: header, items, commands.
inline std::vector<uint8_t> EcrireFichierNetDeTest(TFichierNetBaseDeTest& AFichier,
                                                   const std::vector<TCommandeModification*>& ACommandes = {},
                                                   TDateTime ADateLimite = 0) {
  TMemoryStream flux;
  TFormateurNetDeTest f(flux, AFichier);
  LeverSiErreur(f->EcrireEntete(0, ADateLimite));
  for (TCustomNetDonnee* item : AFichier.Items) LeverSiErreur(f->EcrireBlocDonnees(*item));
  for (TCommandeModification* commande : ACommandes) LeverSiErreur(f->EcrireBlocCommande(*commande));
  return flux.Bytes();
}

// What a whole read gave.
struct TLectureNetDeTest {
  std::vector<String> Resultats;
  std::vector<IPtr<TCommandeModification>> Commandes;
  TypeFinJournalNetBase Fin;
};

inline TLectureNetDeTest LireFichierNetDeTest(const std::vector<uint8_t>& AOctets, TFichierNetBaseDeTest& AFichier) {
  TFluxLectureOctets flux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
  TFormateurNetDeTest f(flux, AFichier);
  TLectureNetDeTest lecture;
  auto noter = [&](const IPtr<IResultat>& AResultat) {
    if (AResultat) lecture.Resultats.push_back(AResultat->GetTexte());
  };
  noter(f->LireEntete(0));
  while (f->BlocDonneesSuivant()) {
    TCustomNetDonnee* item = nullptr;
    noter(f->LireBlocDonnees(item));
  }
  while (f->BlocCommandeSuivant()) {
    IPtr<TCommandeModification> commande;
    noter(f->LireBlocCommande(commande));
    lecture.Commandes.push_back(commande);
  }
  lecture.Fin = f->GetFinJournal();
  return lecture;
}

// The commands' item of the tests: records the call number of each
// notification command applied.
class TNetDonneeCommandesDeTest : public TCustomNetDonnee {
  QL_CLASSE(TNetDonneeCommandesDeTest, TCustomNetDonnee)

 public:
  TNetDonneeCommandesDeTest() : TCustomNetDonnee(nullptr, kNomNetDonneeNotification) {}
  std::vector<int32_t> Appliquees;
  IPtr<IResultat> TraiterCommande(TCommandeModification& ACommande) override {
    Appliquees.push_back(dynamic_cast<TCommandeNotification&>(ACommande).GetNumeroAppel());
    return nullptr;
  }

 protected:
  IPtr<IResultat> SerialiserEntete(IFormatter&) override { return nullptr; }
  IPtr<IResultat> SerialiserDonnees(IFormatter&) override { return nullptr; }
  IPtr<IResultat> DeserialiserEntete(IFormatter&) override { return nullptr; }
  IPtr<IResultat> DeserialiserDonnees(IFormatter&) override { return nullptr; }
};

// A base of two items (integers, then parameters) and the commands' item, with its file object on the
// file ANom.
struct TBaseFichierNetBaseDeTest {
  // ASourceSecret: the secret source of the file's registry (none: sealed
  // secrets without cipher).
  explicit TBaseFichierNetBaseDeTest(const String& ANom, std::vector<int32_t> AValeurs = {3, 1, 4},
                                     IPtr<IInterface> ASourceSecret = nullptr) {
    table = CreerPossede<TNetTableEntiersDeTest>(u"Eleves", std::move(AValeurs));
    base->Items = {table.get(), parametres.get()};
    base->Autres = {notifications.get()};
    IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
    contexte->SetInterface(kNomContexteNetBase, IPtr<IListeNetDonnees>(base));
    fichier = Creer<TFichierNetBase>(base.Get(), ListeNetFormatterClassDeTest(std::move(ASourceSecret)),
                                     contexte, u".profil");
    LeverSiErreur(fichier->SetNomFichier(ANom, false));
    fichier->InscrireNetDonnee(table.get());
    fichier->InscrireNetDonnee(parametres.get());
  }
  // One "CMD" block of a notification command numbered ANumero.
  TypeCommandeSerialisee Commande(int32_t ANumero, bool AEcrire = true) {
    TCommandeNotification commande(notifications.get(), TGUID{}, 3, {static_cast<uint8_t>(ANumero)}, {}, 0x10, {}, ANumero);
    TMemoryStream flux;
    TFormateurNetDeTest f(flux, *base);
    LeverSiErreur(f->EcrireBlocCommande(commande));
    TypeCommandeSerialisee serialisee;
    serialisee.Flux = flux.Bytes();
    if (AEcrire) serialisee.Actions.Inclure(ACS_EcritureDansFichier);
    return serialisee;
  }

  IPtr<TFichierNetBaseDeTest> base = Creer<TFichierNetBaseDeTest>();
  TObjetPossede<TNetTableEntiersDeTest> table;
  TObjetPossede<TNetParametresDeTest> parametres =
      CreerPossede<TNetParametresDeTest>(u"ParametresBase", std::map<String, String>{{u"a", u"1"}});
  TObjetPossede<TNetDonneeCommandesDeTest> notifications = CreerPossede<TNetDonneeCommandesDeTest>();
  IPtr<TFichierNetBase> fichier;
};

}  // namespace ql::tests
