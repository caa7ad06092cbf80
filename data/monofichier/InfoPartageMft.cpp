/*
 * Builds the lock, the events and the record that coordinate access to the main file, in one of
 * two ways. In a single process they are local objects and plain fields. Between processes they
 * are named objects whose names share one prefix: the server creates them and publishes the main
 * file, the client opens them under the same suffixes. Accessors of the shared record go through
 * the pointer set by InitialiserInfoPartage, which must therefore run before any of them.
 */
#include "data/monofichier/InfoPartageMft.h"

#include <algorithm>
#include <cstring>

#include "data/monofichier/FichierMonoFichier.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "platform/systeme/ObjetsNommes.h"

namespace ql {

namespace {

// Written into a new record and compared by every process that attaches; a change to the record's
// layout needs a new value, or processes with different layouts would accept each other's bytes.
constexpr int32_t kVersionInfoPartageMft = 1;

}  // namespace

// --- in the process ---

TInfoPartageAutonomeMft::TInfoPartageAutonomeMft(std::string ANomFichier)
    : TImplemente(true), FNomFichier(std::move(ANomFichier)) {}

std::unique_ptr<platform::TMutexPartage> TInfoPartageAutonomeMft::CreerAccesInfoPartage() {
  return platform::TMutexPartage::CreerLocal();
}

// The flags given to the three local events are the same as those of the server's named ones, so
// waiting code sees the same events in either mode.
std::unique_ptr<platform::TEvenementPartage> TInfoPartageAutonomeMft::CreerEvtAutoriserEcriture() {
  return platform::TEvenementPartage::CreerLocal(false);
}

std::unique_ptr<platform::TEvenementPartage> TInfoPartageAutonomeMft::CreerEvtAutoriserLecture() {
  return platform::TEvenementPartage::CreerLocal(true);
}

std::unique_ptr<platform::TEvenementPartage> TInfoPartageAutonomeMft::CreerEvtLectureDemandee() {
  return platform::TEvenementPartage::CreerLocal(false);
}

// --- the shared record ---

TInfoPartageNommeeMft::TInfoPartageNommeeMft(std::string APrefixePartage)
    : TImplemente(true), FPrefixePartage(std::move(APrefixePartage)) {}

// Defined here because the header only forward-declares TMemoirePartagee, and unique_ptr needs the
// complete type to delete it.
TInfoPartageNommeeMft::~TInfoPartageNommeeMft() = default;

std::vector<TypeInterdictionsThreadMft> TInfoPartageNommeeMft::GetInterdictionsEcriture() {
  // The count comes from memory other processes write: bounding it keeps the copy inside the
  // array, so 200 reads 128 entries and -1 reads none.
  const int32_t nombre = std::clamp(Rec().NbInterdictionsEcriture, 0, kNbMaxInterdictionsThreadsMft);
  return {Rec().TabInterdictionsEcriture, Rec().TabInterdictionsEcriture + nombre};
}

void TInfoPartageNommeeMft::SetInterdictionsEcriture(const std::vector<TypeInterdictionsThreadMft>& AInterdictions) {
  // Checked before anything is written: 128 entries fit, 129 raise and leave the record as it was.
  if (AInterdictions.size() > static_cast<size_t>(kNbMaxInterdictionsThreadsMft))
    throw Exception(ChargerChaineRessource(InfoPartageMft_RS_MemoireInsuffisante));
  // Entries past the new count keep their old values; readers stop at the count.
  std::copy(AInterdictions.begin(), AInterdictions.end(), Rec().TabInterdictionsEcriture);
  Rec().NbInterdictionsEcriture = static_cast<int32_t>(AInterdictions.size());
}

// Looks the path up from the published name; the server overrides this with the name it was given.
std::string TInfoPartageNommeeMft::CheminFichier() {
  return AppelerPlateforme([&] { return platform::CheminFichierPublie(GetNomFileMapping()); });
}

void TInfoPartageNommeeMft::ReparerApresAbandon() {
  // GetEcritureInterdite tests the raw count against 0, so a count of -3 would forbid writing
  // while the list reads empty; bounded to 0, both agree. The entries themselves are left as
  // found.
  Rec().NbInterdictionsEcriture = std::clamp(Rec().NbInterdictionsEcriture, 0, kNbMaxInterdictionsThreadsMft);
}

void TInfoPartageNommeeMft::VerifierRecInfoPartage() {
  if (std::memcmp(Rec().Signature, kSignatureFichierMft.EnOctets().data(), 16) != 0)
    throw Exception(ChargerChaineRessource(FichierMonoFichier_RS_SignatureIncorrecte));
  if (Rec().Version != kVersionInfoPartageMft)
    throw Exception(ChargerChaineRessource(FichierMonoFichier_RS_VersionNonGeree));
}

// --- server ---

TInfoPartageServeurMft::TInfoPartageServeurMft(std::string APrefixePartage, std::string ANomFichier)
    : TInfoPartageNommeeMft(std::move(APrefixePartage)), FNomFichier(std::move(ANomFichier)) {}

std::unique_ptr<platform::TMutexPartage> TInfoPartageServeurMft::CreerAccesInfoPartage() {
  return AppelerPlateforme([&] { return platform::TMutexPartage::CreerNomme(FPrefixePartage + "/Mutex"); });
}

std::unique_ptr<platform::TEvenementPartage> TInfoPartageServeurMft::CreerEvtAutoriserEcriture() {
  return AppelerPlateforme(
      [&] { return platform::TEvenementPartage::CreerNomme(FPrefixePartage + "/EvtAutoriserEcriture", false); });
}

std::unique_ptr<platform::TEvenementPartage> TInfoPartageServeurMft::CreerEvtAutoriserLecture() {
  return AppelerPlateforme(
      [&] { return platform::TEvenementPartage::CreerNomme(FPrefixePartage + "/EvtAutoriserLecture", true); });
}

std::unique_ptr<platform::TEvenementPartage> TInfoPartageServeurMft::CreerEvtLectureDemandee() {
  return AppelerPlateforme(
      [&] { return platform::TEvenementPartage::CreerNomme(FPrefixePartage + "/EvtLectureDemandee", false); });
}

void TInfoPartageServeurMft::InitialiserInfoPartage() {
  bool cree = false;
  FHInfoPartage = AppelerPlateforme([&] {
    return platform::TMemoirePartagee::OuvrirOuCreer(FPrefixePartage + "/InfoPartage", sizeof(TypeRecInfoPartageMft),
                                                     cree);
  });
  FPtrRecInfoPartage = static_cast<TypeRecInfoPartageMft*>(FHInfoPartage->Adresse());
  // Only a new record is filled in; an existing one keeps its revision, block count and
  // prohibitions.
  if (cree) {
    std::memset(static_cast<void*>(FPtrRecInfoPartage), 0, sizeof(TypeRecInfoPartageMft));
    std::memcpy(Rec().Signature, kSignatureFichierMft.EnOctets().data(), 16);
    Rec().Version = kVersionInfoPartageMft;
  }
  // Comes before publishing, so a record of another signature or version raises without the file
  // being published.
  VerifierRecInfoPartage();
  AppelerPlateforme([&] { platform::PublierFichier(GetNomFileMapping(), FNomFichier); });
}

// --- client ---

TInfoPartageClientMft::TInfoPartageClientMft(std::string APrefixePartage)
    : TInfoPartageNommeeMft(std::move(APrefixePartage)) {}

std::unique_ptr<platform::TMutexPartage> TInfoPartageClientMft::CreerAccesInfoPartage() {
  return AppelerPlateforme([&] { return platform::TMutexPartage::OuvrirNomme(FPrefixePartage + "/Mutex"); });
}

std::unique_ptr<platform::TEvenementPartage> TInfoPartageClientMft::CreerEvtAutoriserEcriture() {
  return AppelerPlateforme(
      [&] { return platform::TEvenementPartage::OuvrirNomme(FPrefixePartage + "/EvtAutoriserEcriture"); });
}

std::unique_ptr<platform::TEvenementPartage> TInfoPartageClientMft::CreerEvtAutoriserLecture() {
  return AppelerPlateforme(
      [&] { return platform::TEvenementPartage::OuvrirNomme(FPrefixePartage + "/EvtAutoriserLecture"); });
}

std::unique_ptr<platform::TEvenementPartage> TInfoPartageClientMft::CreerEvtLectureDemandee() {
  return AppelerPlateforme(
      [&] { return platform::TEvenementPartage::OuvrirNomme(FPrefixePartage + "/EvtLectureDemandee"); });
}

void TInfoPartageClientMft::InitialiserInfoPartage() {
  FHInfoPartage = AppelerPlateforme([&] {
    return platform::TMemoirePartagee::Ouvrir(FPrefixePartage + "/InfoPartage", sizeof(TypeRecInfoPartageMft));
  });
  FPtrRecInfoPartage = static_cast<TypeRecInfoPartageMft*>(FHInfoPartage->Adresse());
  // The client writes no signature or version of its own: it accepts only a record the server has
  // already filled in.
  VerifierRecInfoPartage();
}

}  // namespace ql
