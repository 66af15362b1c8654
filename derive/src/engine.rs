//! The one call into the C++ core, and the result buffer it returns.

mod ffi {
    extern "C" {
        pub fn kl_host_derive(
            input: *const u8,
            input_len: usize,
            out_len: *mut usize,
            plan: *mut *const u32,
            plan_len: *mut usize,
        ) -> *mut u8;
        pub fn kl_host_free(buffer: *mut u8, len: usize);
    }
}

/// The core's result buffer with its plan, released by the core.
pub(crate) struct CoreResult {
    ptr: *mut u8,
    len: usize,
    plan: *const u32,
    plan_len: usize,
}

impl CoreResult {
    pub(crate) fn call(input: &[u8]) -> CoreResult {
        let mut len = 0usize;
        let mut plan: *const u32 = std::ptr::null();
        let mut plan_len = 0usize;
        // SAFETY: the core reads `input.len()` bytes and writes the three
        // outputs; it catches every fault inside and never unwinds.
        let ptr = unsafe {
            ffi::kl_host_derive(
                input.as_ptr(),
                input.len(),
                &mut len,
                &mut plan,
                &mut plan_len,
            )
        };
        if ptr.is_null() {
            panic!("kelplend core ran out of memory");
        }
        CoreResult {
            ptr,
            len,
            plan,
            plan_len,
        }
    }

    pub(crate) fn bytes(&self) -> &[u8] {
        // SAFETY: the core allocated `len` bytes at `ptr`, owned until drop.
        unsafe { std::slice::from_raw_parts(self.ptr, self.len) }
    }

    pub(crate) fn plan(&self) -> &[u32] {
        if self.plan_len == 0 {
            return &[];
        }
        // SAFETY: the core wrote `plan_len` aligned words at `plan`, inside
        // the buffer at `ptr`, owned until drop.
        unsafe { std::slice::from_raw_parts(self.plan, self.plan_len) }
    }
}

impl Drop for CoreResult {
    fn drop(&mut self) {
        // SAFETY: `ptr` and `len` came from the core and are freed once.
        unsafe { ffi::kl_host_free(self.ptr, self.len) }
    }
}
