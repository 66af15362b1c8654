//! The byte format's fixed values, shared by both directions (the format is
//! described in `core/src/host/wire.hpp`).

pub(crate) const INPUT_MAGIC: [u8; 4] = *b"KLI\x01";
pub(crate) const OUTPUT_MAGIC: [u8; 4] = *b"KLO\x01";

pub(crate) const TAG_OPEN: u8 = 1;
pub(crate) const TAG_CLOSE: u8 = 2;
pub(crate) const TAG_IDENT: u8 = 3;
pub(crate) const TAG_PUNCT: u8 = 4;
pub(crate) const TAG_LITERAL: u8 = 5;
pub(crate) const TAG_NEW_LITERAL: u8 = 6;

pub(crate) const STATUS_SUCCESS: u8 = 0;
pub(crate) const STATUS_PANIC: u8 = 1;
