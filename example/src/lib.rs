//! The repository's README: its Rust examples run as this library's
//! doctests.
#![doc = include_str!("../../README.md")]
