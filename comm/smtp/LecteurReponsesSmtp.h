// The reply reader of the SMTP client: cuts the bytes a server sends into
// reply lines (each with its CR LF), apart from any socket. A server's
// replies are hostile input: a line longer than kLongueurMaxLigneSmtp, or a
// reply of more than kNombreMaxLignesReponseSmtp lines, raises
// EReponseSmtpIncorrecte, and the reader never holds more than one line's
// bound of a line still incomplete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"

namespace ql {

QL_RESOURCESTRING(LecteurReponsesSmtp_RS_LigneTropLongue_D, u"Ligne de réponse trop longue (plus de %d octets)")
QL_RESOURCESTRING(LecteurReponsesSmtp_RS_TropDeLignes_D, u"Réponse de plus de %d lignes")

QL_DECLARER_EXCEPTION(EReponseSmtpIncorrecte, Exception)

// Real servers send lines of at most a few hundred bytes (RFC 5321 allows
// 512) and EHLO replies of a few dozen lines.
inline constexpr size_t kLongueurMaxLigneSmtp = 8192;
inline constexpr size_t kNombreMaxLignesReponseSmtp = 512;

class TLecteurReponsesSmtp {
 public:
  // Appends received bytes; raises when the line in progress passes its bound.
  void Ajouter(const uint8_t* AOctets, size_t ATaille);
  // The next complete line, CR LF included, out of the buffer; false when
  // none is complete. Raises when a reply passes its count of lines.
  [[nodiscard]] bool LigneSuivante(std::string& ALigne);
  // Drops what was received and not yet taken (the reply count goes on).
  size_t Vider();
  size_t EnAttente() const { return FRecus.size() - FPosition; }

 private:
  void VerifierLigneEnCours() const;
  std::string FRecus;
  size_t FPosition = 0;
  size_t FLignesReponse = 0;
};

}  // namespace ql
