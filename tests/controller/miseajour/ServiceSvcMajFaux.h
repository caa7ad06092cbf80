// Test helper: a fake of the machine's update service, for the child roles
// of the test programs. It serves IServiceSvcMaj, and IServiceSvcMajMajeure
// when asked, on the update service's pipe of the runtime folder it is
// given (QL_EXECUTION, else the account's), and calls the client back as the
// real service does, writing what it is asked and hears on "@@" lines.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "controller/miseajour/ErreursSvcMaj.h"
#include "controller/miseajour/ImplClientBasNiveauSvcMaj.h"
#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/systeme/LigneDeCommande.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/LignesRoleEnfant.h"
#include "tests/commun/RoleEnfant.h"

namespace ql::test {

inline std::string Texte(const String& A) { return StringVersUtf8(A); }
inline std::string Texte(const TypeVersionV1& A) { return Texte(TypeVersion::DepuisOctets(A).EnChaine()); }

// Its methods need no session, as the controller's own services on the link.
template <class I>
inline IPtr<TProxyGeneriqueServiceInvocable> ProxyFaux() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<I>();
  for (int32_t i = 0; i < info->NombreMethodes(); ++i)
    if (TInfoMethodeServiceInvocable* methode = info->GetMethode(i)) methode->AutorisationsSpeciales = kAutorisationCleFixe;
  return TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTousTypesClients, false);
}

class TServiceSvcMajFaux : public TImplemente<TServiceInvocable, IServiceSvcMaj, IServiceSvcMajMajeure> {
 public:
  TServiceSvcMajFaux(TListeProxiesServicesInvocables* AListe, bool AMajeure, TypeVersion ADerniere, bool AEcriture)
      : TImplemente(AListe), FMajeure(AMajeure), FDerniere(std::move(ADerniere)), FEcriture(AEcriture) {}

  void ChangerOptionsMaj(uint32_t, TypeOptionsSvcMaj AOptions, int32_t AHeure) override {
    test::SignalerAuParent("options " + std::to_string(AOptions.Bits) + " " + std::to_string(AHeure));
  }
  HRESULT ChercherDerniereVersion(uint32_t, bool, TypeVersionV1& AVersion) override {
    AVersion = FDerniere.EnOctets();
    return S_OK;
  }
  bool VersionDisponible(uint32_t, const TypeVersionV1& AVersion) override {
    test::SignalerAuParent("disponible " + Texte(AVersion));
    // After the answer: a handler's call to the client would never hear
    // back while its own exchange is being served.
    if (ApresVersionDisponible) TBouclePrincipale::Poster(ApresVersionDisponible);
    return true;
  }
  void TelechargerVersion(uint32_t, const TypeVersionV1& AVersion) override {
    throw EResultat(IPtr<IResultat>(Creer<TSvcMajErreurVersionInexistante>(TypeVersion::DepuisOctets(AVersion).EnChaine())));
  }
  int32_t NombreAutresClientsDeMemeExecutable(uint32_t) override { return 2; }
  void InstallerVersion(uint32_t, const TypeVersionV1& AVersion) override {
    test::SignalerAuParent("installer " + Texte(AVersion));
  }
  void ValiderParametresWinhttp() override { test::SignalerAuParent("winhttp"); }
  bool ServiceTelechargementAccessible() override { return true; }
  bool DroitDEcrireDans(const String& ADossier) override {
    test::SignalerAuParent("droit " + Texte(ADossier));
    return FEcriture;
  }
  // A page naming the categories and the page asked; the first category
  // "doctype" or "rompue" asks for a page to refuse.
  String GetJournal(std::span<const String> ACategories, int32_t AIndice) override {
    const String premiere = ACategories.empty() ? String() : ACategories.front();
    if (premiere == u"doctype")
      return u"<!DOCTYPE Journal [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Journal>&e;</Journal>";
    if (premiere == u"rompue") return u"<Journal>";
    String evenements;
    for (const String& categorie : ACategories) evenements += Format(u"<Event Categorie=\"%s\"/>", categorie);
    return Format(u"<Journal Page=\"%d\">%s</Journal>", AIndice, evenements);
  }
  bool InstallerVersionAEchoue(uint32_t, const TypeVersionV1&, int32_t) override { return false; }
  void ChercherDerniereVersionEx(uint32_t, bool AForcer, TypeVersionV1& AVersion) override {
    test::SignalerAuParent(AForcer ? "chercher 1" : "chercher 0");
    AVersion = FDerniere.EnOctets();
  }
  String LaVersionEstInstallee(const std::vector<String>& AIds, const String& AMeilleur, const String& AComposante,
                               const String& APays, const TypeVersion& AVersion) override {
    String ids;
    for (const String& id : AIds) ids += id + u",";
    return Format(u"%s|%s|%s|%s|%s", ids, AMeilleur, AComposante, APays, AVersion.EnChaine());
  }
  String InstallerVersionMajeure(uint32_t, const String& AMeilleur, const String& ANom, const TypeVersion&) override {
    return AMeilleur + u"|" + ANom;
  }

  // Run on the loop once VersionDisponible has answered.
  std::function<void()> ApresVersionDisponible;

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(ProxyFaux<IServiceSvcMaj>());
    if (FMajeure) DeclarerProxy(ProxyFaux<IServiceSvcMajMajeure>());
  }

 private:
  bool FMajeure;
  TypeVersion FDerniere;
  bool FEcriture;
};

// Vus holds every channel opened, however short its life; Ferme: none is
// left open.
struct TServeurFaux {
  IPtr<TConnecteurPointDAttache> Connecteur;
  IPtr<TInterlocuteurServiceCommunication> Interlocuteur;
  std::set<uint64_t> Vus;
  IPtr<TAbonneOuverturesCanaux> Ouvertures = Creer<TAbonneOuverturesCanaux>(Vus);

  TServeurFaux(IPtr<TConnecteurPointDAttache> AConnecteur, IPtr<TInterlocuteurServiceCommunication> AInterlocuteur)
      : Connecteur(std::move(AConnecteur)), Interlocuteur(std::move(AInterlocuteur)) {
    // After the interlocutor's subscriber.
    Connecteur->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(Ouvertures));
  }
  ~TServeurFaux() {
    Ouvertures->Oublier();
    Connecteur->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(Ouvertures));
  }
  TServeurFaux(const TServeurFaux&) = delete;
  TServeurFaux& operator=(const TServeurFaux&) = delete;
  bool Ferme() { return Interlocuteur->IntermediairesOuverts().empty(); }
  bool Pomper(const std::function<bool()>& APret, int ASecondes) {
    const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(ASecondes);
    while (!APret()) {
      if (std::chrono::steady_clock::now() > echeance) return false;
      Connecteur->GetService()->Executer();
      TBouclePrincipale::ExecuterTour(10);
    }
    return true;
  }
};

// The fake update service. -Scenario (followed by its name): "pret" declares itself ready once it
// has read the client's record; "muet" never does; "arret" then asks
// whether the program may stop and stops it; "commandes" serves the client
// and obeys the lines of its input: "annonce" tells the client its latest
// version is available (and writes "annonce"), "arret" asks and stops as
// "arret" does; "installation" stops the program as soon as it has said
// that the version to install is there (writing "arretpourmaj", then
// "arret" as "arret" does), so that the stop reaches the program before
// the answer to the installation it asks next.
// -Majeure: offers the major-version service. -Derniere: the latest version
// it knows. -Ecriture 0: refuses the write check.
// Runs the fake in a role until the client lets go of the link, which it
// writes as "fin".
inline void ServirSvcMajFaux() {
  TServicesApplication::Finaliser();
  LimiterDureeRoleEnfant(300);
  // ValeurParam empties its value when the switch is absent: each default
  // stays unless its switch is given.
  const auto option = [](StringView ANom, StringView ADefaut) {
    String valeur;
    return TLigneDeCommande::ValeurParam(ANom, valeur) ? valeur : String(ADefaut);
  };
  const String scenario = option(u"Scenario", u"pret");
  const String derniere = option(u"Derniere", u"2025.8.9.7");
  const String ecriture = option(u"Ecriture", u"1");
  TypeVersion versionDerniere;
  ASSERT_TRUE(TypeVersion::TryDepuisChaine(derniere, versionDerniere));
  {
    const IPtr<IAttente>& attente = AttenteProcessusInterlocuteurs();
    const IPtr<IPointDAttacheCanauxCommunication> point = Creer<TPointDAttacheServeurTubesNommes>(
        String(kTubeServiceMaj), kFileFlagOverlapped | kPipeAccessDuplex, kPipeTypeMessage | kPipeReadModeMessage, kPipeUnlimitedInstances, 65536, 65536,
        50, String(u"D:(A;;GA;;;WD)"));
    // The update service speaks the link's generic serialisation.
    const IPtr<TConnecteurPointDAttache> connecteur = Creer<TConnecteurPointDAttache>(
        point, attente, Creer<TFabriqueInvocateursInterlocuteurs>(kTousTypesClients, attente, nullptr), 3);
    TServeurFaux serveur{connecteur, Creer<TInterlocuteurServiceCommunication>(0x2000, connecteur, nullptr, false,
                                                                              std::nullopt,
                                                                              TFSSerialisationGeneriqueV1::Classe())};
    // Whoever reaches the pipe is served as the controller's link.
    serveur.Interlocuteur->SetTypeClientCanaux(32);
    const IPtr<TServiceSvcMajFaux> service =
        CreerService<TServiceSvcMajFaux>(serveur.Interlocuteur->GetServices(),
                                         TLigneDeCommande::ParametrePresent(u"Majeure"), versionDerniere, ecriture != u"0");
    serveur.Interlocuteur->ActiverConnecteur(true);
    SignalerAuParent("ecoute");
    const auto connectes = [&] { return !serveur.Interlocuteur->GetInterlocuteursConnectes().empty(); };
    // A client may form its link and let go of it within one pass of this
    // loop, its image made and gone between two looks: the wait is for the
    // image, or for what stays true once that happened, a channel seen
    // opening and none left open. A client already gone is not called.
    ASSERT_TRUE(serveur.Pomper([&] { return connectes() || (!serveur.Vus.empty() && serveur.Ferme()); }, 60));
    if (connectes()) try {
      const IPtr<IInterlocuteur> image = serveur.Interlocuteur->GetInterlocuteursConnectes().front();
      InterlocuteurRouteur(image).ChargerProxies(nullptr);
      const IPtr<IServiceClientSvcMaj> client = image->GetServices()->GetService<IServiceClientSvcMaj>();
      const IPtr<INotifClientSvcMaj> notif = image->GetServices()->GetService<INotifClientSvcMaj>();
      if (scenario == u"installation") {
        service->ApresVersionDisponible = [client] {
          try {
            SignalerAuParent("arretpourmaj");
            bool relancer = false;
            client->ArretPourMaj(relancer);
            SignalerAuParent("arret " + std::to_string(relancer));
          } catch (const std::exception& e) {
            SignalerAuParent(std::string("erreur ") + e.what());
          }
        };
      }
      const TypeInfoMajSvcMaj info = client->GetInfoMaj();
      SignalerAuParent("info " + Texte(info.NomComposant) + " " + Texte(info.NomProduit) + " " +
                             Texte(info.Version) + " " + std::to_string(info.OptionsMaj.Bits) + " " +
                             std::to_string(info.HeureMaj));
      if (scenario != u"muet") notif->PretAServir();
      if (scenario == u"commandes") {
        const auto ligneEnEntree = [] {
          pollfd entree{STDIN_FILENO, POLLIN, 0};
          return ::poll(&entree, 1, 0) > 0;
        };
        for (std::string ligne; ligne != "arret";) {
          ASSERT_TRUE(serveur.Pomper(ligneEnEntree, 240));
          ASSERT_TRUE(std::getline(std::cin, ligne));
          if (ligne == "annonce") {
            notif->NouvelleVersionDisponible(versionDerniere.EnOctets());
            SignalerAuParent("annonce");
          }
        }
      }
      if (scenario == u"arret" || scenario == u"commandes") {
        String raison;
        const bool possible = client->ArretPossiblePourMaj(raison);
        SignalerAuParent("possible " + std::to_string(possible) + " [" + Texte(raison) + "]");
        bool relancer = false;
        client->ArretPourMaj(relancer);
        SignalerAuParent("arret " + std::to_string(relancer));
      }
    } catch (const std::exception& e) {
      SignalerAuParent(std::string("erreur ") + e.what());
    }
    // Until the client lets go of the link.
    if (serveur.Pomper([&] { return !connectes(); }, 60)) SignalerAuParent("fin");
    service->ApresVersionDisponible = nullptr;
    connecteur->SetActif(false);
    serveur.Interlocuteur->Fermer();
  }
  TServicesApplication::Finaliser();
}

// The fake's next line, "<fin>" once it has ended or after ASecondes. The
// lines are read on a thread of their own: the wait runs no loop, so that
// a program's step that may not pump its loop can wait too.
inline std::string LigneSvcMajFaux(TLignesRoleEnfant& ARole, int ASecondes = 60) {
  const auto attendre = [ASecondes](const std::function<bool()>& APret) {
    const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(ASecondes);
    while (!APret()) {
      if (std::chrono::steady_clock::now() > echeance) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  };
  return ARole.Ligne(attendre).value_or("<fin>");
}

// The fake's lines up to its "fin" (the client let go of the link), or to
// its end.
inline std::vector<std::string> LignesSvcMajFaux(TLignesRoleEnfant& ARole, int ASecondes = 60) {
  std::vector<std::string> lignes;
  while (lignes.empty() || (lignes.back() != "fin" && lignes.back() != "<fin>"))
    lignes.push_back(LigneSvcMajFaux(ARole, ASecondes));
  return lignes;
}

// Starts the fake as ARole, a test of this program that runs
// ServirSvcMajFaux, with AArguments, and waits until it listens.
inline std::unique_ptr<TLignesRoleEnfant> LancerSvcMajFaux(const std::string& ARole,
                                                           const std::vector<std::string>& AArguments = {}) {
  auto role = std::make_unique<TLignesRoleEnfant>(LancerRoleEnfant(ARole, AArguments));
  EXPECT_EQ(LigneSvcMajFaux(*role), "ecoute");
  return role;
}

}  // namespace ql::test
