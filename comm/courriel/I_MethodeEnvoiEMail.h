// The three collaborators a mail batch is sent with, built for a sender's
// settings by the sending-method manager: the sending method, the converter
// of composed mails into SMTP records, the send protection; the builders of
// sending methods and the manager that asks them in turn.
#pragma once

#include <memory>
#include <vector>

#include "comm/courriel/NomEtAdresseEMail.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

struct TypeCourrierSmtp;  // comm/courriel/Type_ParametresSmtp.h
struct TypeParametresSmtp;
using TypeCourriersSmtp = std::vector<TypeCourrierSmtp>;
class TCourrierHtml;  // comm/courriel/CourrierHtml.h
using TListeCourriersHtml = std::vector<std::unique_ptr<TCourrierHtml>>;
class TCustomTraceur;  // framework/traces/CustomTraceur.h
struct IProgression;   // framework/systeme/QLPatience.h

// Told once when an asynchronous sending ends.
struct ICallbackEMail : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9C0E3B7A-52D1-4F3A-A1E8-6B2F4D7C8E15}");
  virtual void SurFinEnvoi(const IPtr<IResultat>& AResultat, const String& ATrace) = 0;
};

struct IMethodeEnvoiEMail : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{FFE91A49-CAE6-40B0-9B7D-AE6BBDB2EC1A}");
  // Sends the mails; the result of the sending (an asynchronous method
  // answers at once and tells ACallback at the end).
  [[nodiscard]] virtual IPtr<IResultat> Envoyer(const TypeCourriersSmtp& ACourriers,
                                                const IPtr<ICallbackEMail>& ACallback, bool APrioritaire) = 0;
  // The sender the method puts on every mail; empty name and address when
  // it imposes none.
  virtual TypeNomEtAdresseEMail GetExpediteurImpose() = 0;
  // True when the method can send.
  [[nodiscard]] virtual bool EstPrete() = 0;
  // Asks a sending in progress to stop, with the reason to report.
  virtual void DemanderInterruption(StringView ARaison) = 0;
  virtual void SetProgression(const IPtr<IProgression>& AProgression) = 0;
  // The tracer of the exchange (not owned), or nil.
  virtual void SetTraceur(TCustomTraceur* ATraceur) = 0;
};

struct IConvertisseurEMail : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3FFC446B-0861-4649-8729-8BD006F6BD0E}");
  // One SMTP record a mail, in order. AInhiberCopie: the batch's choice of no
  // kept copy.
  virtual TypeCourriersSmtp Convertir(TListeCourriersHtml& ACourriers, const TypeNomEtAdresseEMail& AExpediteurImpose,
                                      bool AInhiberCopie) = 0;
};

struct IProtectionEnvoi : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4135A525-A2B4-4F97-949E-576D42896ECA}");
  // True when the mails set may be sent.
  [[nodiscard]] virtual bool Verifier() = 0;
  // The mails to examine (not owned), nil once examined.
  virtual void SetCourriers(const TListeCourriersHtml* ACourriers) = 0;
};

struct IConstructeurMethodeEnvoiEMail : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5E2A8C41-7B3D-4E96-8F10-2C9A6D4B7E83}");
  [[nodiscard]] virtual bool Accepte(const TypeParametresSmtp& AParametres) = 0;
  [[nodiscard]] virtual IPtr<IMethodeEnvoiEMail> CreerMethode(const TypeParametresSmtp& AParametres) = 0;
};

struct IInstanciateurConvertisseurEMail : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A7D3E0F2-4C19-4B85-9E6A-1F8B2C5D3A94}");
  [[nodiscard]] virtual IPtr<IConvertisseurEMail> Creer(const TypeParametresSmtp& AParametres) = 0;
};

struct IInstanciateurProtectionEnvoi : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B79481BC-0DC8-4429-8B27-AAD687BCB41E}");
  // Nil when the sender needs no protection.
  [[nodiscard]] virtual IPtr<IProtectionEnvoi> Creer(const TypeParametresSmtp& AParametres) = 0;
};

struct IGestionnaireMethodeEnvoiEMail : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{31427BFB-645F-4C52-96DD-E7CE362107EC}");
  // Built by the first builder, in the order they were added, that accepts
  // the settings; nil when none does.
  [[nodiscard]] virtual IPtr<IMethodeEnvoiEMail> CreerMethodeEnvoi(const TypeParametresSmtp& AParametres) = 0;
  [[nodiscard]] virtual IPtr<IConvertisseurEMail> CreerConvertisseur(const TypeParametresSmtp& AParametres) = 0;
  // Nil without protection instantiator, else its answer.
  [[nodiscard]] virtual IPtr<IProtectionEnvoi> CreerProtectionEnvoi(const TypeParametresSmtp& AParametres) = 0;
  virtual void AjouterConstructeur(const IPtr<IConstructeurMethodeEnvoiEMail>& AConstructeur) = 0;
};

}  // namespace ql
