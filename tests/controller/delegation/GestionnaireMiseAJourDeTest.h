// Test helper: a file-update manager whose fetches the test ends. It records
// what it is asked (registrations, pools, forced downloads, withdrawals);
// Livrer writes the file where it was asked for and tells the subscribers,
// Echouer tells them of a failure. A registration of a known identifier
// replaces it (and counts).
//
//   const auto gestionnaire = Creer<test::TGestionnaireMiseAJourDeTest>();
//   gestionnaire->Livrer(id, "<EntityDescriptor/>");
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/ConversionChaine.h"

namespace ql::test {

// The methods that touch the recorded state hold FVerrou, but the fields are public and tests also
// read them directly. Such direct reads are sound only while no other thread calls the manager;
// NombreDemandes and CopieAbonnes are the locked ways to look during concurrent calls.
class TGestionnaireMiseAJourDeTest : public TImplemente<TObjetInterfacable, IGestionnaireMiseAjourFichiers> {
 public:
  TGestionnaireMiseAJourDeTest() : TImplemente(true) {}

  struct TDemande {
    String Nom;
    String Dossier;
    String Chemin;
    std::vector<String> Pool;
    bool Chiffrer;
    bool TracerEchec;
  };

  void AjouterFichier(const TGUID& AIdentifiant, StringView ANomFichier, StringView ADossier, StringView AChemin,
                      const std::vector<String>& APool, bool AChiffrer, bool ATracerEchec) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    Demandes.push_back({String(ANomFichier), String(ADossier), String(AChemin), APool, AChiffrer, ATracerEchec});
    // A repeated identifier overwrites its path here while Demandes still grows, so the map keeps
    // one entry per identifier and the vector keeps the number of requests.
    Fichiers[AIdentifiant] = TPath::Make(ADossier, ANomFichier);
  }
  bool SupprimerFichier(const TGUID& AIdentifiant) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    Retraits.push_back(AIdentifiant);
    // The withdrawal is recorded even for an unknown identifier, and only the map entry goes: a
    // file already delivered stays on disk for the caller to delete.
    return Fichiers.erase(AIdentifiant) > 0;
  }
  void AjouterUrlTelechargement(const TGUID&, StringView AUrl) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    AjoutsUrl.emplace_back(AUrl);
  }
  void ModifierPoolUrlTelechargement(const TGUID&, const std::vector<String>& APool) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    Pools.push_back(APool);
  }
  std::vector<uint8_t> GetContenuDechiffre(const TGUID&) override { return {}; }
  void ForcerTelechargement(const TGUID& AIdentifiant) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    Forcages.push_back(AIdentifiant);
  }
  String GetCheminAUtiliser(const TGUID& AIdentifiant) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    const auto trouve = Fichiers.find(AIdentifiant);
    // Registration alone is not enough: until the file exists on disk the answer is an empty
    // string.
    return trouve != Fichiers.end() && std::filesystem::exists(StringVersUtf8(trouve->second)) ? trouve->second
                                                                                                : String();
  }
  void Abonner(IPtr<INotifMiseAJourFichier> AAbonne) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    Abonnes.push_back(AAbonne);
  }
  void Desabonner(IPtr<INotifMiseAJourFichier> AAbonne) override {
    std::lock_guard<std::mutex> prise(FVerrou);
    std::erase(Abonnes, AAbonne);
  }

  // Nothing for a key never registered.
  void Livrer(const TGUID& AIdentifiant, const std::string& AContenu = "<EntityDescriptor/>",
              bool AAMettreAJour = true) {
    {
      // The inner block frees FVerrou before the subscribers are told. CopieAbonnes takes the same
      // non-recursive mutex, and a subscriber may call Desabonner from its callback; either would
      // deadlock under the lock.
      std::lock_guard<std::mutex> prise(FVerrou);
      const auto trouve = Fichiers.find(AIdentifiant);
      if (trouve == Fichiers.end()) return;
      // The temporary stream is destroyed at the end of this statement, so the content is flushed
      // and closed before a subscriber can open the file.
      std::ofstream(StringVersUtf8(trouve->second)) << AContenu;
    }
    // The loop runs over a copy, so a subscriber that leaves during its own callback does not
    // invalidate the iteration.
    for (const auto& abonne : CopieAbonnes()) abonne->SurReponse(AIdentifiant, AAMettreAJour);
  }
  // Unlike Livrer, this does not look the identifier up: the current subscribers are told of it
  // even if it was never registered, and must compare it with their own.
  void Echouer(const TGUID& AIdentifiant) {
    for (const auto& abonne : CopieAbonnes()) abonne->SurErreur(AIdentifiant, u"503");
  }
  std::vector<IPtr<INotifMiseAJourFichier>> CopieAbonnes() {
    std::lock_guard<std::mutex> prise(FVerrou);
    return Abonnes;
  }
  size_t NombreDemandes() {
    std::lock_guard<std::mutex> prise(FVerrou);
    return Demandes.size();
  }

  std::vector<TDemande> Demandes;
  std::vector<TGUID> Retraits;
  std::vector<String> AjoutsUrl;
  std::vector<std::vector<String>> Pools;
  std::vector<TGUID> Forcages;
  std::map<TGUID, String> Fichiers;
  std::vector<IPtr<INotifMiseAJourFichier>> Abonnes;

 private:
  std::mutex FVerrou;
};

}  // namespace ql::test
