// The information side of a NetBase database object, as its table bodies
// and its file see it: its application context, versions, numbered states,
// open options, kind and header flags (kEtatNetBase..., kOptionOuverture...).
// Implemented by TNetBase. A serialization context names the database object
// kNomContexteNetBase (data/CommandeModification.h) and its Xi base
// kNomContexteBaseXi (data/NetBase.h).
#pragma once

#include <cstdint>

#include "framework/application/Type_Version.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IInformationApplication;

// Open options: a detached base (a copy of another: no customisation kept,
// no interlocutor, and its table bodies are not their tables' persistence),
// and keeping the identifier when the data version is upgraded.
inline constexpr uint8_t kOptionOuvertureDetachee = 1u << 0;
inline constexpr uint8_t kOptionOuvertureConserverIdentifiant = 1u << 1;

// The numbered states the engine and its table bodies test (the others are
// only stored and propagated).
// The content is being loaded (the table bodies read it).
inline constexpr int32_t kEtatNetBaseChargementContenu = 0;
// The base is being written.
inline constexpr int32_t kEtatNetBaseEcritureEnCours = 1;
// A new file is being created: the open creates a missing file.
inline constexpr int32_t kEtatNetBaseCreationFichier = 2;
// A base whose version is current is read as if it were converted.
inline constexpr int32_t kEtatNetBaseConversionForcee = 3;
// An article of a table body could not be written ("AnEc" read back).
inline constexpr int32_t kEtatNetBaseArticleNonEcrit = 4;
inline constexpr int32_t kEtatNetBaseEnvoiPartiel = 5;
// The open creates a missing file (as state 2).
inline constexpr int32_t kEtatNetBaseCreationSiAbsent = 6;
inline constexpr int32_t kEtatNetBaseLectureFlux = 7;
inline constexpr int32_t kEtatNetBaseFluxBaseComplete = 8;
// The base is reloaded while its interlocutors stay as they are: the
// opening neither deactivates nor reactivates them.
inline constexpr int32_t kEtatNetBaseInterlocuteursConserves = 9;
inline constexpr int32_t kEtatNetBaseEcritureCopie = 10;
// The content of the file is being read (opening, creation).
inline constexpr int32_t kEtatNetBaseLectureFichier = 11;
// The own file is being written whole; an open meanwhile creates it.
inline constexpr int32_t kEtatNetBaseEcritureFichierPropre = 12;
inline constexpr int32_t kEtatNetBaseChargee = 13;
// The file holds journalled commands written after its last full write.
inline constexpr int32_t kEtatNetBaseJournalDepuisEcriture = 14;
inline constexpr int32_t kEtatNetBaseRejeuSupprime = 16;
inline constexpr int32_t kEtatNetBaseLectureCorrection = 17;
inline constexpr int32_t kEtatNetBaseRechargementCorrection = 18;
inline constexpr int32_t kEtatNetBaseJournalisationAutorisee = 24;

// Whether state AEtat is set in a word of states (bit n = state n).
constexpr bool EtatNetBaseDans(uint32_t AEtats, int32_t AEtat) {
  return AEtat >= 0 && AEtat < 32 && (AEtats >> AEtat & 1u) != 0;
}

// In method order.
struct IInfosNetBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{78D133B9-B0FE-4B30-A06E-C343DDFDEEA2}");

  // The application context given at construction (may be none).
  virtual IPtr<IInformationApplication> GetInformation() = 0;
  // The second of the further header bytes, kept as read.
  virtual uint8_t GetOctetEntete2() = 0;
  // The version the file had when it was read, before any conversion.
  virtual const TypeVersion& GetVersionFichierLu() = 0;
  // The version of the data in memory.
  virtual const TypeVersion& GetVersionDonnees() = 0;
  // The current version of the base's data.
  virtual TypeVersion GetVersionCourante() = 0;
  // Bit n = state n.
  virtual uint32_t GetEtatsNumerotes() = 0;
  virtual uint8_t GetOptionsOuverture() = 0;
  virtual void InclureEtat(int32_t AEtat) = 0;
  virtual bool ExclureEtat(int32_t AEtat) = 0;
  // The kind given at construction; 0 is the main kind.
  virtual int32_t GetGenre() = 0;
  // Commands are being replayed.
  virtual bool RejeuCommandesEnCours() = 0;
  virtual bool GetDrapeauEntete0() = 0;
  virtual bool GetDrapeauEntete1() = 0;
  virtual void SetDrapeauEntete0(bool AValeur) = 0;
  virtual void SetDrapeauEntete1(bool AValeur) = 0;
};

}  // namespace ql
