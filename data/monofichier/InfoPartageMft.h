// The sharing information of a transactional single-file store: who holds
// write prohibitions, whether reading is forbidden, which persistence thread
// serves the main file, its revision and size as last written. Kept in the
// process for the autonomous modes, in a named shared-memory record for a
// server and its clients. Every reading or change happens under the lock the
// object creates (CreerAccesInfoPartage).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

namespace platform {
class TMemoirePartagee;
class TMutexPartage;
class TEvenementPartage;
}  // namespace platform

QL_RESOURCESTRING(InfoPartageMft_RS_MemoireInsuffisante,
                  u"La mémoire allouée pour les informations de partage de fichier est insuffisante.")

inline constexpr int32_t kNbMaxInterdictionsThreadsMft = 128;

// One thread (system-wide identifier) and the write prohibitions it holds.
struct TypeInterdictionsThreadMft {
  uint32_t IdThread = 0;
  int32_t NbInterdictions = 0;
};

// The shared record ("/InfoPartage"), 1064 bytes, little-endian.
struct TypeRecInfoPartageMft {
  uint8_t Signature[16];
  int32_t Version;
  int32_t RevisionFichier;
  int32_t NbBlocsFichier;
  uint8_t LectureInterdite;
  uint8_t ServeurEnErreur;
  uint8_t Alignement[2];
  uint32_t IdThreadPersistance;
  int32_t NbInterdictionsEcriture;
  TypeInterdictionsThreadMft TabInterdictionsEcriture[kNbMaxInterdictionsThreadsMft];
};
static_assert(sizeof(TypeRecInfoPartageMft) == 1064);
static_assert(offsetof(TypeRecInfoPartageMft, LectureInterdite) == 28);
static_assert(offsetof(TypeRecInfoPartageMft, IdThreadPersistance) == 32);
static_assert(offsetof(TypeRecInfoPartageMft, TabInterdictionsEcriture) == 40);

struct IInfoPartageMft : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D49D2F65-ACD7-4098-BA60-A6951F92B427}");

  // The name under which the main file is published; empty: unnamed.
  virtual std::string GetNomFileMapping() = 0;
  virtual uint32_t GetIdThreadPersistance() = 0;
  virtual void SetIdThreadPersistance(uint32_t AId) = 0;
  virtual int32_t GetRevisionFichier() = 0;
  virtual void SetRevisionFichier(int32_t ARevision) = 0;
  virtual int32_t GetNbBlocsFichier() = 0;
  virtual void SetNbBlocsFichier(int32_t ANbBlocs) = 0;
  virtual std::vector<TypeInterdictionsThreadMft> GetInterdictionsEcriture() = 0;
  // A shared record refuses more than 128 entries with "La mémoire allouée…".
  virtual void SetInterdictionsEcriture(const std::vector<TypeInterdictionsThreadMft>& AInterdictions) = 0;
  virtual bool GetEcritureInterdite() = 0;
  virtual bool GetLectureInterdite() = 0;
  virtual void SetLectureInterdite(bool AInterdite) = 0;
  virtual bool GetEnErreur() = 0;
  virtual void SetEnErreur(bool AEnErreur) = 0;
  virtual std::unique_ptr<platform::TMutexPartage> CreerAccesInfoPartage() = 0;
  virtual std::unique_ptr<platform::TEvenementPartage> CreerEvtAutoriserEcriture() = 0;
  virtual std::unique_ptr<platform::TEvenementPartage> CreerEvtAutoriserLecture() = 0;
  virtual std::unique_ptr<platform::TEvenementPartage> CreerEvtLectureDemandee() = 0;
  // Under the lock, once: opens (or creates) the shared record.
  virtual void InitialiserInfoPartage() = 0;
  // Whether this process opens the main file itself (every mode but the client).
  virtual bool PossedeFichier() = 0;
  // The path through which a process opens the main file.
  virtual std::string CheminFichier() = 0;
  // Called once the record was found half changed by a process that died
  // holding its lock: brings its counts back within bounds.
  virtual void ReparerApresAbandon() = 0;
};

// mftAutonome and mftCommitsAPart: the information in this process.
class TInfoPartageAutonomeMft : public TImplemente<TObjetInterfacable, IInfoPartageMft> {
  QL_CLASSE(TInfoPartageAutonomeMft, TObjetInterfacable)

 public:
  explicit TInfoPartageAutonomeMft(std::string ANomFichier);

  std::string GetNomFileMapping() override { return {}; }
  uint32_t GetIdThreadPersistance() override { return FIdThreadPersistance; }
  void SetIdThreadPersistance(uint32_t AId) override { FIdThreadPersistance = AId; }
  int32_t GetRevisionFichier() override { return FRevisionFichier; }
  void SetRevisionFichier(int32_t ARevision) override { FRevisionFichier = ARevision; }
  int32_t GetNbBlocsFichier() override { return FNbBlocsFichier; }
  void SetNbBlocsFichier(int32_t ANbBlocs) override { FNbBlocsFichier = ANbBlocs; }
  std::vector<TypeInterdictionsThreadMft> GetInterdictionsEcriture() override { return FInterdictionsEcriture; }
  void SetInterdictionsEcriture(const std::vector<TypeInterdictionsThreadMft>& AInterdictions) override {
    FInterdictionsEcriture = AInterdictions;
  }
  bool GetEcritureInterdite() override { return !FInterdictionsEcriture.empty(); }
  bool GetLectureInterdite() override { return FLectureInterdite; }
  void SetLectureInterdite(bool AInterdite) override { FLectureInterdite = AInterdite; }
  bool GetEnErreur() override { return FEnErreur; }
  void SetEnErreur(bool AEnErreur) override { FEnErreur = AEnErreur; }
  std::unique_ptr<platform::TMutexPartage> CreerAccesInfoPartage() override;
  std::unique_ptr<platform::TEvenementPartage> CreerEvtAutoriserEcriture() override;
  std::unique_ptr<platform::TEvenementPartage> CreerEvtAutoriserLecture() override;
  std::unique_ptr<platform::TEvenementPartage> CreerEvtLectureDemandee() override;
  void InitialiserInfoPartage() override {}
  bool PossedeFichier() override { return true; }
  std::string CheminFichier() override { return FNomFichier; }
  void ReparerApresAbandon() override {}

 private:
  std::string FNomFichier;
  uint32_t FIdThreadPersistance = 0;
  int32_t FRevisionFichier = 0;
  int32_t FNbBlocsFichier = 0;
  std::vector<TypeInterdictionsThreadMft> FInterdictionsEcriture;
  bool FLectureInterdite = false;
  bool FEnErreur = false;
};

// The shared record, common to the server and its clients.
class TInfoPartageNommeeMft : public TImplemente<TObjetInterfacable, IInfoPartageMft> {
  QL_CLASSE(TInfoPartageNommeeMft, TObjetInterfacable)

 public:
  explicit TInfoPartageNommeeMft(std::string APrefixePartage);
  ~TInfoPartageNommeeMft() override;

  std::string GetNomFileMapping() override { return FPrefixePartage + "/MonoFichier"; }
  uint32_t GetIdThreadPersistance() override { return Rec().IdThreadPersistance; }
  void SetIdThreadPersistance(uint32_t AId) override { Rec().IdThreadPersistance = AId; }
  int32_t GetRevisionFichier() override { return Rec().RevisionFichier; }
  int32_t GetNbBlocsFichier() override { return Rec().NbBlocsFichier; }
  std::vector<TypeInterdictionsThreadMft> GetInterdictionsEcriture() override;
  void SetInterdictionsEcriture(const std::vector<TypeInterdictionsThreadMft>& AInterdictions) override;
  bool GetEcritureInterdite() override { return Rec().NbInterdictionsEcriture != 0; }
  bool GetLectureInterdite() override { return Rec().LectureInterdite != 0; }
  void SetLectureInterdite(bool AInterdite) override { Rec().LectureInterdite = AInterdite ? 1 : 0; }
  bool GetEnErreur() override { return Rec().ServeurEnErreur != 0; }
  std::string CheminFichier() override;
  void ReparerApresAbandon() override;

 protected:
  TypeRecInfoPartageMft& Rec() { return *FPtrRecInfoPartage; }
  // Checks the signature and version of a record found.
  void VerifierRecInfoPartage();

  std::string FPrefixePartage;
  std::unique_ptr<platform::TMemoirePartagee> FHInfoPartage;
  TypeRecInfoPartageMft* FPtrRecInfoPartage = nullptr;
};

// mftServeur: creates the named objects and publishes the main file.
class TInfoPartageServeurMft : public TInfoPartageNommeeMft {
  QL_CLASSE(TInfoPartageServeurMft, TInfoPartageNommeeMft)

 public:
  TInfoPartageServeurMft(std::string APrefixePartage, std::string ANomFichier);

  void SetRevisionFichier(int32_t ARevision) override { Rec().RevisionFichier = ARevision; }
  void SetNbBlocsFichier(int32_t ANbBlocs) override { Rec().NbBlocsFichier = ANbBlocs; }
  void SetEnErreur(bool AEnErreur) override { Rec().ServeurEnErreur = AEnErreur ? 1 : 0; }
  std::unique_ptr<platform::TMutexPartage> CreerAccesInfoPartage() override;
  std::unique_ptr<platform::TEvenementPartage> CreerEvtAutoriserEcriture() override;
  std::unique_ptr<platform::TEvenementPartage> CreerEvtAutoriserLecture() override;
  std::unique_ptr<platform::TEvenementPartage> CreerEvtLectureDemandee() override;
  void InitialiserInfoPartage() override;
  bool PossedeFichier() override { return true; }
  std::string CheminFichier() override { return FNomFichier; }

 private:
  std::string FNomFichier;
};

// mftClient: opens the server's named objects; never writes the file.
class TInfoPartageClientMft : public TInfoPartageNommeeMft {
  QL_CLASSE(TInfoPartageClientMft, TInfoPartageNommeeMft)

 public:
  explicit TInfoPartageClientMft(std::string APrefixePartage);

  void SetRevisionFichier(int32_t) override {}
  void SetNbBlocsFichier(int32_t) override {}
  void SetEnErreur(bool) override {}
  std::unique_ptr<platform::TMutexPartage> CreerAccesInfoPartage() override;
  std::unique_ptr<platform::TEvenementPartage> CreerEvtAutoriserEcriture() override;
  std::unique_ptr<platform::TEvenementPartage> CreerEvtAutoriserLecture() override;
  std::unique_ptr<platform::TEvenementPartage> CreerEvtLectureDemandee() override;
  void InitialiserInfoPartage() override;
  bool PossedeFichier() override { return false; }
};

}  // namespace ql
