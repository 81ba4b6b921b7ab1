#pragma once
// RTF writer: the content of a QTextDocument as plain RichEdit-style RTF
// (\rtf1\ansi\ansicpg1252\deff0, font and colour tables, \pard/\par paragraphs, bullets in
// the \pntext/\pn form, \'hh for Windows-1252 characters and \uN? for the rest).
//
// It writes every attribute the rich text control exposes, in the form readRtf() reads
// back: writing, reading and writing again gives the same bytes. Runs without a face or
// size of their own are written with the document's default font; the default font itself
// is the first entry (\f0) of the font table.

#include <QByteArray>

class QTextDocument;

namespace lorvane {

QByteArray writeRtf(const QTextDocument *doc);

} // namespace lorvane
