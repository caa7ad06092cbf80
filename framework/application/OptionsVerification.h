// What the verifiers of a loaded base are given: the verification options
// with their reports (IOptionsVerification), and the base of the objects they
// verify (TCustomVerifiable, IVerifiable).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/DeclarationsSerialisation.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql {

// A verification report, identified by its name.
class TRapportVerification : public TObjetSerialisable {
  QL_CLASSE(TRapportVerification, TObjetSerialisable)

 public:
  explicit TRapportVerification(bool ALibererALaDerniereReference = true);
  explicit TRapportVerification(String ANom);

  const String& Nom() const { return FNom; }
  // Run before the report is used: drops what no longer holds; nothing here.
  virtual void Nettoyer() {}

  // The inherited part, then the name.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FNom;
};

using TableauRapportsVerification = std::vector<IPtr<TRapportVerification>>;

// The flag added to the options when reports are given.
inline constexpr uint8_t kOptionVerificationAvecRapports = 8;

struct IOptionsVerification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{25D2473F-0CB4-4AA7-AF3F-9959ABAA86D1}");

  // The flags given at creation (the meaning of 1, 2, 4, 32 and 64 belongs
  // to the verifier of a base), with kOptionVerificationAvecRapports when
  // reports were given.
  virtual uint8_t GetOptions() = 0;
  // A second byte for the verifier's own use, 0 at first.
  virtual uint8_t GetOptions2() = 0;
  virtual void SetOptions2(uint8_t AOptions2) = 0;
  virtual const TableauRapportsVerification& GetRapports() = 0;
  // The report named ANom; nil when absent or when no report was given.
  virtual IPtr<TRapportVerification> GetRapport(const String& ANom) = 0;
};

IPtr<IOptionsVerification> CreerOptionsVerification(uint8_t AOptions, const TableauRapportsVerification& ARapports);

class TImplOptionsVerification : public TImplemente<TObjetInterfacable, IOptionsVerification> {
  QL_CLASSE(TImplOptionsVerification, TObjetInterfacable)

 public:
  TImplOptionsVerification(uint8_t AOptions, const TableauRapportsVerification& ARapports);

  uint8_t GetOptions() override { return FOptions; }
  uint8_t GetOptions2() override { return FOptions2; }
  void SetOptions2(uint8_t AOptions2) override { FOptions2 = AOptions2; }
  const TableauRapportsVerification& GetRapports() override { return FRapports; }
  IPtr<TRapportVerification> GetRapport(const String& ANom) override;

 private:
  uint8_t FOptions;
  uint8_t FOptions2 = 0;
  TableauRapportsVerification FRapports;
  std::map<String, IPtr<TRapportVerification>> FRapportsParNom;
};

struct IVerifiable : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6F04A241-1E51-465F-A44D-4D52FAA133A6}");

  virtual void Desactiver() = 0;
  virtual bool GetActif() = 0;
  // Notifies only a change.
  virtual void SetActif(bool AActif) = 0;
  // The verification's result; nil when there is nothing to say.
  [[nodiscard]] virtual IPtr<IResultat> Verifier(const IPtr<IOptionsVerification>& AOptions) = 0;
};

// The base of verifiable objects: active at creation; a change of the active
// flag calls the notification, when one is set, with the object itself.
class TCustomVerifiable : public TImplemente<TObjetInterfacable, IVerifiable> {
  QL_CLASSE(TCustomVerifiable, TObjetInterfacable)

 public:
  using TNotificationChangementActif = std::function<void(const IPtr<IVerifiable>&)>;

  TCustomVerifiable() : TImplemente(true) {}

  void Desactiver() override { SetActif(false); }
  bool GetActif() override { return FActif; }
  void SetActif(bool AActif) override;
  [[nodiscard]] IPtr<IResultat> Verifier(const IPtr<IOptionsVerification>& AOptions) override;

  void SetNotificationChangementActif(TNotificationChangementActif ANotification) {
    FNotification = std::move(ANotification);
  }

 private:
  bool FActif = true;
  TNotificationChangementActif FNotification;
};

}  // namespace ql
